# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

; The installer's languages and our own texts in each (included by
; plataora.nsi, after its pages, as UTF-8). With no language dialog, the
; installer and the uninstaller speak the language of the Windows user
; interface where it is one of these, and English otherwise; a silent install
; is the same.

!insertmacro MUI_LANGUAGE "English"

; NSIS's Romanian texts, written with the comma-below letters ș and ț where
; its own files have the cedilla forms of old code pages: copies made at
; compile time, read by MUI_LANGUAGEEX below and then removed.
!tempfile ROMANIAN_LANGUAGE_FILES
!delfile "${ROMANIAN_LANGUAGE_FILES}"
!system 'mkdir "${ROMANIAN_LANGUAGE_FILES}"' = 0
; (No backslash in the command: makensis turns them into slashes off Windows.)
!macro ROMANIAN_COMMA_BELOW FILE
  !system `python3 -c 'import sys; text = open(sys.argv[1], encoding="utf-8", newline="").read(); open(sys.argv[2], "w", encoding="utf-8", newline="").write(text.translate({0x15E: 0x218, 0x15F: 0x219, 0x162: 0x21A, 0x163: 0x21B}))' "${NSISDIR}/Contrib/Language files/${FILE}" "${ROMANIAN_LANGUAGE_FILES}/${FILE}"` = 0
!macroend
!insertmacro ROMANIAN_COMMA_BELOW Romanian.nlf
!insertmacro ROMANIAN_COMMA_BELOW Romanian.nsh
; The page choosing between this user and all users: NSIS has it in English alone.
!define MULTIUSER_TEXT_INSTALLMODE_TITLE "Alegeți utilizatorii"
!define MULTIUSER_TEXT_INSTALLMODE_SUBTITLE "Alegeți pentru care utilizatori doriți să instalați $(^NameDA)."
!define MULTIUSER_INNERTEXT_INSTALLMODE_TOP "Alegeți dacă instalați $(^NameDA) numai pentru dumneavoastră sau pentru toți utilizatorii acestui calculator. $(^ClickNext)"
!define MULTIUSER_INNERTEXT_INSTALLMODE_ALLUSERS "Instalare pentru toți utilizatorii acestui calculator"
!define MULTIUSER_INNERTEXT_INSTALLMODE_CURRENTUSER "Instalare numai pentru mine"
!insertmacro MUI_LANGUAGEEX "${ROMANIAN_LANGUAGE_FILES}" "Romanian"
!system 'rm -r "${ROMANIAN_LANGUAGE_FILES}"' = 0

; The data folder's page.
LangString DataFolderTitle ${LANG_ENGLISH} "Data folder"
LangString DataFolderTitle ${LANG_ROMANIAN} "Folderul de date"
LangString DataFolderSubtitle ${LANG_ENGLISH} "Where plataora reads Ravelis.ini and Ravelis.db."
LangString DataFolderSubtitle ${LANG_ROMANIAN} "Unde citește plataora fișierele Ravelis.ini și Ravelis.db."
LangString DataFolderText ${LANG_ENGLISH} "plataora reads its settings (Ravelis.ini) and the teaching-load database (Ravelis.db) in the folder it starts in. The Start-menu entry starts it in this folder. Files already there are kept as they are."
LangString DataFolderText ${LANG_ROMANIAN} "plataora citește setările (Ravelis.ini) și baza de date a încărcării didactice (Ravelis.db) din folderul în care pornește. Intrarea din meniul Start îl pornește în acest folder. Fișierele care se află deja acolo rămân neschimbate."

; Asked when an install for all users goes outside Program Files.
LangString OutsideProgramFiles ${LANG_ENGLISH} "$INSTDIR is not under $PROGRAMFILES64. Every user will run the program installed there; make sure that ordinary users cannot change that folder.$\n$\nInstall there all the same?"
LangString OutsideProgramFiles ${LANG_ROMANIAN} "$INSTDIR nu se află în $PROGRAMFILES64. Toți utilizatorii vor rula programul instalat acolo; asigurați-vă că utilizatorii obișnuiți nu pot modifica acest folder.$\n$\nInstalați totuși acolo?"

; The Start-menu entry's description.
LangString StartMenuEntryDescription ${LANG_ENGLISH} "Teaching-load reports"
LangString StartMenuEntryDescription ${LANG_ROMANIAN} "Rapoarte de încărcare didactică"
