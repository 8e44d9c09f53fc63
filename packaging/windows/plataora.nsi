; The Windows installer of plataora, made by scripts/windows-build.sh:
;   makensis -DVERSION=x.y -DDIST=<folder of the files> -DFILES=<list> -DOUTFILE=<setup.exe> plataora.nsi
; DIST holds exactly what the portable zip holds; FILES is generated from it
; (one "Delete" per file), so the uninstaller removes what was installed and
; nothing else.
;
; Silent use, for IT departments:
;   plataora-setup-x.y.exe /S [/CurrentUser | /AllUsers] [/DATA=<data folder>] [/D=<install folder>]
; Without /AllUsers it installs for the current user alone, needing no
; administrator rights. The data folder (Ravelis.ini and Ravelis.db) is where
; the Start-menu entry starts the program; the install folder is not writable
; for the program, so the two are kept apart.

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

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_DIRECTORYPAGE_VARIABLE $DataFolder
!define MUI_PAGE_HEADER_TEXT "Data folder"
!define MUI_PAGE_HEADER_SUBTEXT "Where plataora reads Ravelis.ini and Ravelis.db."
!define MUI_DIRECTORYPAGE_TEXT_TOP "plataora reads its settings (Ravelis.ini) and the teaching-load database (Ravelis.db) in the folder it starts in. The Start-menu entry starts it in this folder. Files already there are kept as they are."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Data folder"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  !insertmacro MULTIUSER_INIT
  ; A folder of its own under the user's documents, unless an earlier install
  ; chose another or /DATA= names one.
  StrCpy $DataFolder "$DOCUMENTS\${APP}"
  ReadRegStr $0 SHCTX "${REGKEY}" "DataFolder"
  ${If} $0 != ""
    StrCpy $DataFolder $0
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/DATA=" $0
  ${IfNot} ${Errors}
  ${AndIf} $0 != ""
    StrCpy $DataFolder $0
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "plataora"
  SetOutPath "$INSTDIR"
  File /r "${DIST}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The planner's files are never written here: only the folder is made.
  CreateDirectory "$DataFolder"

  ; The shortcut's working folder is the current output path.
  SetOutPath "$DataFolder"
  StrCpy $StartMenuEntry "$SMPROGRAMS\${APP}.lnk"
  CreateShortCut "$StartMenuEntry" "$INSTDIR\plataora.exe" "" "$INSTDIR\plataora.exe" 0
  SetOutPath "$INSTDIR"

  WriteRegStr SHCTX "${REGKEY}" "InstallFolder" "$INSTDIR"
  WriteRegStr SHCTX "${REGKEY}" "InstallMode" "$MultiUser.InstallMode"
  WriteRegStr SHCTX "${REGKEY}" "DataFolder" "$DataFolder"
  WriteRegStr SHCTX "${REGKEY}" "StartMenuEntry" "$StartMenuEntry"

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
  ReadRegStr $0 SHCTX "${REGKEY}" "StartMenuEntry"
  ${If} $0 != ""
    Delete "$0"
  ${EndIf}
  ; Exactly the files the installer put here; the data folder is the planner's.
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTKEY}"
  DeleteRegKey SHCTX "${REGKEY}"
SectionEnd
