# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Run at install time, after everything else (packaging/windows/CMakeLists.txt):
# writes PLATAORA_UNINSTALL_LIST for the uninstaller (plataora.nsi), one
# "Delete" for every file this install put into its folder, then one "RMDir"
# for every folder they are in, the deepest first. The uninstaller so removes
# what was installed and nothing else.
set(files "")
set(folders "")
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  file(RELATIVE_PATH file "${CMAKE_INSTALL_PREFIX}" "${file}")
  list(APPEND files "${file}")
  get_filename_component(folder "${file}" DIRECTORY)
  while(folder)
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES files)
list(REMOVE_DUPLICATES folders)
list(SORT files)
list(SORT folders ORDER DESCENDING)
set(lines "")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" file "${file}")
  string(APPEND lines "Delete \"$INSTDIR\\${file}\"\n")
endforeach()
foreach(folder IN LISTS folders)
  string(REPLACE "/" "\\" folder "${folder}")
  string(APPEND lines "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE "${PLATAORA_UNINSTALL_LIST}" "${lines}")
