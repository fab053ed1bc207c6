; The Windows installer of Quillmere (NSIS 3, 64-bit).
;
; Installs for the current user (%LOCALAPPDATA%\Programs\Quillmere, no administrator
; rights needed) or for all users (%ProgramFiles%\Quillmere), adds a Start-menu shortcut
; and an entry in "Apps & features", and writes an uninstaller that removes exactly the
; files it installed, the shortcut and the entry, and nothing else.
;
; Made by CPack (cmake/QuillmereNsisPackage.cmake), which passes:
;   VERSION, FILE_VERSION  the release version and the four-number file version
;   PUBLISHER              the publisher shown in Apps & features
;   STAGE                  the staged install tree (the files of the portable zip)
;   FILE_LISTS             folder of install-files.nsh and uninstall-files.nsh
;   INSTALLED_SIZE_KB      the size of the staged files
;   ICON                   the program's icon
;   OUTFILE                the installer to write
;   WINDOW_PROGRAM         defined when the tree holds the window program quillmere.exe
;
; Command line: /S silent; /CurrentUser or /AllUsers chooses the kind of installation
; (default: all users for an administrator, else the current user); /D=<folder> (last)
; another folder. The uninstaller takes /S as well.

Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmere"
!define SHORTCUT "$SMPROGRAMS\Quillmere.lnk"
!ifdef WINDOW_PROGRAM
  !define MAIN_PROGRAM "quillmere.exe"
!else
  !define MAIN_PROGRAM "quillmere-convert.exe"
!endif

Name "Quillmere"
OutFile "${OUTFILE}"
BrandingText "Quillmere ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Quillmere"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Quillmere ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}. MIT License."

; Per user or for all users.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Quillmere"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

; The MIT license asks for no acceptance: the page shows it, Next goes on.
!define MUI_LICENSEPAGE_TEXT_BOTTOM "$(LicenseBottom)"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!ifdef WINDOW_PROGRAM
  !define MUI_FINISHPAGE_RUN "$INSTDIR\quillmere.exe"
  !define MUI_FINISHPAGE_RUN_TEXT "$(StartProgram)"
!endif
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The languages of the window, English first (the one for every other system language).
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!insertmacro MUI_LANGUAGE "French"
!insertmacro MUI_LANGUAGE "Spanish"
!insertmacro MUI_LANGUAGE "Japanese"
!include "${__FILEDIR__}/languages.nsh"

Function .onInit
  ; MultiUser sets the default folder of the chosen kind; a folder given with /D wins.
  StrCpy $0 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

; Folders above $INSTDIR that do not exist yet (the installation creates them), deepest
; first, kept as values CreatedFolder1, CreatedFolder2, ... of the uninstall entry so that
; the uninstaller removes them again when they are empty. Values of an earlier
; installation into the same folder stay.
Function RememberCreatedFolders
  StrCpy $R0 $INSTDIR
  StrCpy $R1 0
  ${Do}
    ${GetParent} $R0 $R0
    ${If} $R0 == ""
    ${OrIf} ${FileExists} "$R0\*.*"
      ${Break}
    ${EndIf}
    IntOp $R1 $R1 + 1
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "CreatedFolder$R1" "$R0"
  ${Loop}
FunctionEnd

Section "Quillmere"
  Call RememberCreatedFolders
  !include "${FILE_LISTS}/install-files.nsh"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's working folder is $INSTDIR (the current output path).
  !ifdef WINDOW_PROGRAM
    CreateShortcut "${SHORTCUT}" "$INSTDIR\quillmere.exe" "" "$INSTDIR\quillmere.exe" 0 \
      SW_SHOWNORMAL "" "$(WindowShortcut)"
  !else
    ; Only the command-line program: a console that shows its usage.
    CreateShortcut "${SHORTCUT}" "$SYSDIR\cmd.exe" '/k ""$INSTDIR\quillmere-convert.exe" --help"' \
      "$INSTDIR\quillmere-convert.exe" 0 SW_SHOWNORMAL "" "$(ConsoleShortcut)"
  !endif

  ; "Apps & features": HKLM for all users, HKCU for the current user (SHCTX follows the
  ; kind of installation chosen).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "Quillmere"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${MAIN_PROGRAM},0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${INSTALLED_SIZE_KB}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
  ; Started without /AllUsers or /CurrentUser: the kind of installation is the one whose
  ; entry names this folder.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
  ${AndIf} $1 != $INSTDIR
    Call un.MultiUser.InstallMode.CurrentUser
  ${ElseIf} $1 == $INSTDIR
  ${AndIf} $0 != $INSTDIR
    Call un.MultiUser.InstallMode.AllUsers
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Delete "${SHORTCUT}"
  !include "${FILE_LISTS}/uninstall-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever else is in the folder stays. So do the folders above it.
  RMDir "$INSTDIR"
  StrCpy $R1 1
  ${Do}
    ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "CreatedFolder$R1"
    ${If} $R0 == ""
      ${Break}
    ${EndIf}
    RMDir "$R0"
    IntOp $R1 $R1 + 1
  ${Loop}
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
