# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Run at install time (packaging/windows/CMakeLists.txt): the licences of what
# is shipped into licenses/: those of Debian's source packages the Windows
# libraries were built from, as Debian records them, and those that the hooks
# of scripts/windows-deps.d install into the prefix (pxlib, shapelib), whose
# libraries are linked into the program.
foreach(package qt6-base openssl postgresql-15 sqlite3 libxlsxwriter)
  file(GLOB copyright "${PLATAORA_LICENSE_SOURCES}/${package}-[0-9]*/debian/copyright")
  if(copyright)
    list(GET copyright 0 copyright)
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/licenses" TYPE FILE FILES "${copyright}"
         RENAME ${package}.txt)
  endif()
endforeach()
file(GLOB licences "${PLATAORA_LICENSES}/*/COPYING")
foreach(licence IN LISTS licences)
  get_filename_component(library "${licence}" DIRECTORY)
  get_filename_component(library "${library}" NAME)
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/licenses" TYPE FILE FILES "${licence}"
       RENAME ${library}.txt)
endforeach()
