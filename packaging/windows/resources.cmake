# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows programs' face: an icon drawn at build time from the one drawing
# (packaging/debian/plataora.svg), a version resource and a manifest, all from
# the project's version. plataora_windows_resources(TARGET NAME DESCRIPTION)
# links them into TARGET, whose file is NAME.exe.

set(PLATAORA_WINDOWS_PACKAGING ${CMAKE_CURRENT_LIST_DIR})
set(PLATAORA_ICON_DRAWING ${CMAKE_CURRENT_LIST_DIR}/../debian/plataora.svg)
set(PLATAORA_VENDOR "${PLATAORA_COPYRIGHT_HOLDERS}")
set(PLATAORA_COPYRIGHT "${PLATAORA_COPYRIGHT_LINE} Licensed under the GPL, version 3 or later.")

set(_version_parts ${PROJECT_VERSION_MAJOR} ${PROJECT_VERSION_MINOR})
foreach(part PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND _version_parts 0)
  else()
    list(APPEND _version_parts ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN _version_parts "." PLATAORA_FILE_VERSION)
list(JOIN _version_parts "," PLATAORA_FILE_VERSION_COMMAS)

set(PLATAORA_ICON_FILE ${CMAKE_BINARY_DIR}/packaging/windows/plataora.ico)
if(NOT TARGET plataora_windows_icon)
  find_program(PLATAORA_RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(PLATAORA_ICOTOOL icotool REQUIRED)
  set(_icon_folder ${CMAKE_BINARY_DIR}/packaging/windows/icon)
  set(_small_pictures)
  # 256 px goes in as PNG (Vista's format for it); the smaller ones as bitmaps,
  # which every part of Windows reads.
  foreach(size 16 20 24 32 40 48 64 128 256)
    set(picture ${_icon_folder}/${size}.png)
    add_custom_command(OUTPUT ${picture}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_icon_folder}
      COMMAND ${PLATAORA_RSVG_CONVERT} --width=${size} --height=${size} --format=png
              --output=${picture} ${PLATAORA_ICON_DRAWING}
      DEPENDS ${PLATAORA_ICON_DRAWING}
      VERBATIM)
    if(size EQUAL 256)
      set(_large_picture ${picture})
    else()
      list(APPEND _small_pictures ${picture})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${PLATAORA_ICON_FILE}
    COMMAND ${PLATAORA_ICOTOOL} --create --output=${PLATAORA_ICON_FILE} ${_small_pictures}
            --raw=${_large_picture}
    DEPENDS ${_small_pictures} ${_large_picture}
    VERBATIM)
  add_custom_target(plataora_windows_icon DEPENDS ${PLATAORA_ICON_FILE})
endif()

function(plataora_windows_resources target name description)
  set(PLATAORA_RESOURCE_NAME ${name})
  set(PLATAORA_RESOURCE_DESCRIPTION "${description}")
  set(folder ${CMAKE_BINARY_DIR}/packaging/windows/${name})
  set(PLATAORA_MANIFEST_FILE ${folder}/${name}.manifest)
  configure_file(${PLATAORA_WINDOWS_PACKAGING}/plataora.manifest.in ${PLATAORA_MANIFEST_FILE} @ONLY)
  configure_file(${PLATAORA_WINDOWS_PACKAGING}/plataora.rc.in ${folder}/${name}.rc @ONLY)
  set_source_files_properties(${folder}/${name}.rc PROPERTIES
    OBJECT_DEPENDS "${PLATAORA_ICON_FILE};${PLATAORA_MANIFEST_FILE}")
  target_sources(${target} PRIVATE ${folder}/${name}.rc)
  add_dependencies(${target} plataora_windows_icon)
endfunction()
