# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

; The Windows installer of plataora, made by scripts/windows-build.sh:
;   makensis -DVERSION=x.y -DDIST=<folder of the files> -DFILES=<list> -DOUTFILE=<setup.exe>
;            -DICON=<plataora.ico> [-DSIGN=<scripts/sign.sh>] plataora.nsi
; With SIGN, the uninstaller is signed as it is packed (the installer after it
; is written, by the build); DIST/LICENSE.txt is the licence page.
; DIST holds exactly what the portable zip holds; FILES is written by the
; install that filled DIST, from the files it put there (one "Delete" per file,
; packaging/windows/uninstall_list.cmake), so the uninstaller removes what was
; installed and nothing else.
;
; Silent use, for IT departments:
;   plataora-setup-x.y.exe /S [/CurrentUser | /AllUsers] [/DATA=<data folder>] [/D=<install folder>]
; Without /AllUsers it installs for the current user alone, needing no
; administrator rights. The data folder (Ravelis.ini and Ravelis.db) is where
; the Start-menu entry starts the program; the install folder is not writable
; for the program, so the two are kept apart.
;
; The installer and the uninstaller speak English or Romanian, the language of
; the Windows user interface (English where it is another); they ask nothing
; about it. packaging/windows/languages.nsh holds our texts in both.

; A 64-bit installer for a 64-bit program: it also runs where no 32-bit layer is.
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP "plataora"
!define REGKEY "Software\${APP}"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_MUI
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${REGKEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallFolder"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${REGKEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${APP} ${VERSION}"

Var DataFolder
Var StartMenuEntry

!ifdef SIGN
  !uninstfinalize 'bash "${SIGN}" "%1"'
!endif

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${DIST}/LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE InstallFolderLeave
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_DIRECTORYPAGE_VARIABLE $DataFolder
!define MUI_PAGE_CUSTOMFUNCTION_PRE DataFolderPage
!define MUI_PAGE_HEADER_TEXT "$(DataFolderTitle)"
!define MUI_PAGE_HEADER_SUBTEXT "$(DataFolderSubtitle)"
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(DataFolderText)"
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "$(DataFolderTitle)"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; English and Romanian, and our texts in both.
!include /CHARSET=UTF8 "${__FILEDIR__}\languages.nsh"

Var DataFolderGiven

Function .onInit
  !insertmacro MULTIUSER_INIT
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/DATA=" $0
  ${IfNot} ${Errors}
  ${AndIf} $0 != ""
    StrCpy $DataFolder $0
    StrCpy $DataFolderGiven 1
  ${EndIf}
FunctionEnd

; Worked out once the install mode is chosen (on its page, or by /AllUsers).
; For the current user: a folder of their own under their documents, unless an
; earlier install chose another or /DATA= names one. For all users, unless
; /DATA= names a folder: none here. The shortcut then starts the program in
; each user's own documents folder (--data-folder), since a folder that every
; user can write (Public Documents) would let anyone drop a Ravelis.ini there
; that points the planners' program at another database.
Function WorkOutDataFolder
  ${If} $DataFolderGiven == 1
    Return
  ${EndIf}
  StrCpy $DataFolder ""
  ${If} $MultiUser.InstallMode == "CurrentUser"
    StrCpy $DataFolder "$DOCUMENTS\${APP}"
    ReadRegStr $0 SHCTX "${REGKEY}" "DataFolder"
    ${If} $0 != ""
      StrCpy $DataFolder $0
    ${EndIf}
  ${EndIf}
FunctionEnd

; Every user runs what an all-users install puts in place: outside Program
; Files, ordinary users may be able to change it. Said, and asked, before it
; is done.
Function InstallFolderLeave
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrLen $1 "$PROGRAMFILES64\"
    StrCpy $0 "$INSTDIR\" $1
    ${If} $0 != "$PROGRAMFILES64\"
      MessageBox MB_YESNO|MB_ICONEXCLAMATION "$(OutsideProgramFiles)" /SD IDYES IDYES +2
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd

Function DataFolderPage
  Call WorkOutDataFolder
  ${If} $DataFolder == ""
    Abort ; all users, each in their own documents folder: nothing to ask
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "plataora"
  ; In silent mode no page has run.
  ${If} $DataFolder == ""
    Call WorkOutDataFolder
  ${EndIf}
  SetOutPath "$INSTDIR"
  File /r "${DIST}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  StrCpy $StartMenuEntry "$SMPROGRAMS\${APP}.lnk"
  ${If} $DataFolder != ""
    ; The planner's files are never written here: only the folder is made.
    CreateDirectory "$DataFolder"
    ; The shortcut's working folder is the current output path.
    SetOutPath "$DataFolder"
    CreateShortCut "$StartMenuEntry" "$INSTDIR\plataora.exe" "" "$INSTDIR\plataora.exe" 0 SW_SHOWNORMAL "" \
      "$(StartMenuEntryDescription)"
    WriteRegStr SHCTX "${REGKEY}" "DataFolder" "$DataFolder"
  ${Else}
    SetOutPath "$INSTDIR"
    CreateShortCut "$StartMenuEntry" "$INSTDIR\plataora.exe" "--data-folder" "$INSTDIR\plataora.exe" 0 \
      SW_SHOWNORMAL "" "$(StartMenuEntryDescription)"
  ${EndIf}
  SetOutPath "$INSTDIR"

  WriteRegStr SHCTX "${REGKEY}" "InstallFolder" "$INSTDIR"
  WriteRegStr SHCTX "${REGKEY}" "InstallMode" "$MultiUser.InstallMode"

  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTKEY}" "Publisher" "${APP}"
  WriteRegStr SHCTX "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\plataora.exe"
  WriteRegStr SHCTX "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTKEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTKEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  ; The entry the installer made, at the path it computes: never a path read
  ; back from the registry, which whoever can write the key could point anywhere.
  Delete "$SMPROGRAMS\${APP}.lnk"
  ; Exactly the files the installer put here; the data folder is the planner's.
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTKEY}"
  DeleteRegKey SHCTX "${REGKEY}"
SectionEnd
