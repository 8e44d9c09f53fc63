# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The program's translations: the .ts files are the sources (kept up to date
# with the code by the update_translations target); lrelease compiles them at
# build time, and the program carries the results as resources under :/i18n
# (plataora_add_translations). lrelease runs on the build machine, also for the
# Windows build.
find_program(PLATAORA_LRELEASE NAMES lrelease-qt6 lrelease
             HINTS /usr/lib/qt6/bin "${QT_HOST_PATH}/lib/qt6/bin" REQUIRED)
find_program(PLATAORA_LUPDATE NAMES lupdate-qt6 lupdate HINTS /usr/lib/qt6/bin "${QT_HOST_PATH}/lib/qt6/bin")

# plataora_<language>: the program's own sentences; plataora_qtbase_<language>:
# the texts of Qt's own that the program's windows show (the boxes' buttons,
# the progress window's Cancel), as not every Qt ships a translation of them.
set(PLATAORA_LANGUAGES ro)
# The folders whose code holds the program's sentences, and how lupdate reads
# them: the update_translations target and the translations.complete test.
set(PLATAORA_TRANSLATED_ROOMS common settings tables db data automation export spreadsheet app)
set(PLATAORA_LUPDATE_OPTIONS -locations none -extensions cpp,h -tr-function-alias QT_TRANSLATE_NOOP+=translatable)
set(PLATAORA_TRANSLATIONS_DIR "${CMAKE_CURRENT_LIST_DIR}")

# Compiles every language's translations and puts them into target's resources.
function(plataora_add_translations target)
  set(qm_files "")
  foreach(language IN LISTS PLATAORA_LANGUAGES)
    foreach(name plataora_${language} plataora_qtbase_${language})
      set(ts "${PLATAORA_TRANSLATIONS_DIR}/${name}.ts")
      set(qm "${CMAKE_CURRENT_BINARY_DIR}/i18n/${name}.qm")
      add_custom_command(OUTPUT "${qm}"
        COMMAND "${PLATAORA_LRELEASE}" -silent "${ts}" -qm "${qm}"
        DEPENDS "${ts}"
        COMMENT "Compiling the translation ${name}"
        VERBATIM)
      list(APPEND qm_files "${qm}")
    endforeach()
  endforeach()
  qt_add_resources(${target} plataora_translations PREFIX /i18n BASE "${CMAKE_CURRENT_BINARY_DIR}/i18n"
    FILES ${qm_files})
endfunction()

set(PLATAORA_TRANSLATION_SOURCES "")
foreach(language IN LISTS PLATAORA_LANGUAGES)
  list(APPEND PLATAORA_TRANSLATION_SOURCES "${PLATAORA_TRANSLATIONS_DIR}/plataora_${language}.ts")
endforeach()

# cmake --build build --target update_translations: collects the program's
# sentences from the code into the .ts files, new ones unfinished, and drops
# those the code no longer has. Then translate the unfinished ones (Qt
# Linguist, or any editor), until the translations.complete test passes.
if(PLATAORA_LUPDATE)
  add_custom_target(update_translations
    COMMAND "${PLATAORA_LUPDATE}" -silent -no-obsolete ${PLATAORA_LUPDATE_OPTIONS}
            ${PLATAORA_TRANSLATED_ROOMS} -ts ${PLATAORA_TRANSLATION_SOURCES}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
    COMMENT "Collecting the program's sentences into the translations"
    VERBATIM)
endif()
