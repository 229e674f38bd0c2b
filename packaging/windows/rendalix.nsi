; The Rendalix installer for 64-bit Windows, built on Linux with makensis:
;   makensis -DVERSION=1.0.0 -DSTAGE=<installed files> -DICON=<.ico> -DOUTFILE=<setup.exe> rendalix.nsi
; scripts/package passes these. The installer puts both programs into
; Program Files\Rendalix, a "Rendalix" shortcut into the Start menu of all
; users and an uninstaller into "Apps and features". With /S it installs
; silently; /ADDTOPATH then also adds the folder to the system PATH, which
; the "Add to PATH" component does in the interactive installer.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include Sections.nsh
!include WinMessages.nsh
!include WordFunc.nsh

!define PRODUCT "Rendalix"
!define PUBLISHER "Rendalix developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Rendalix"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Rendalix developers (MIT licence)"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\rendalix-small.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
; The MIT licence asks for no consent: the page shows it, Next goes on.
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Rendalix is free software under the MIT licence above. Click Next to continue."
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A running program keeps its .exe from being replaced or deleted. Both the
; installer and the uninstaller ask for Rendalix to be closed first and wait
; for Retry; Cancel (and a silent run, which can't ask) ends them with
; exit code 2 before anything is changed.
!macro WAIT_UNTIL_RENDALIX_IS_CLOSED UN
Function ${UN}WaitUntilRendalixIsClosed
  ${Do}
    StrCpy $R0 ""
    ${If} ${FileExists} "$INSTDIR\rendalix-small.exe"
      ClearErrors
      FileOpen $R1 "$INSTDIR\rendalix-small.exe" a
      ${If} ${Errors}
        StrCpy $R0 "the dialog (rendalix-small.exe)"
      ${Else}
        FileClose $R1
      ${EndIf}
    ${EndIf}
    ${If} $R0 == ""
    ${AndIf} ${FileExists} "$INSTDIR\rendalix-convert.exe"
      ClearErrors
      FileOpen $R1 "$INSTDIR\rendalix-convert.exe" a
      ${If} ${Errors}
        StrCpy $R0 "rendalix-convert.exe"
      ${Else}
        FileClose $R1
      ${EndIf}
    ${EndIf}
    ${If} $R0 == ""
      Return
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Rendalix is running: $R0 in $INSTDIR.$\r$\n$\r$\nClose it, then click Retry. Cancel stops without changing anything." \
      /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
    retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro WAIT_UNTIL_RENDALIX_IS_CLOSED ""
!insertmacro WAIT_UNTIL_RENDALIX_IS_CLOSED "un."

Section "Rendalix (required)" SecProgram
  SectionIn RO
  SetShellVarContext all
  Call WaitUntilRendalixIsClosed
  SetOutPath "$INSTDIR"
  File "${STAGE}\rendalix-convert.exe"
  File "${STAGE}\rendalix-small.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\report.schema.json"
  File "${STAGE}\check.schema.json"
  SetOutPath "$INSTDIR\examples"
  File /r "${STAGE}\examples\*"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\rendalix-small.exe" "" \
    "$INSTDIR\rendalix-small.exe" 0 SW_SHOWNORMAL "" "Convert old report templates"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\rendalix-small.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Off unless chosen (or /ADDTOPATH given with /S). A PATH too long to be read
; whole is left as it is rather than cut short.
Section /o "Add to PATH (for rendalix-convert.exe)" SecPath
  ClearErrors
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  ${If} ${Errors}
  ${OrIf} $0 == ""
    DetailPrint "PATH could not be read; it is left unchanged"
    Return
  ${EndIf}
  StrLen $1 $0
  ${If} $1 > 7000
    DetailPrint "PATH is too long to be changed safely; it is left unchanged"
    Return
  ${EndIf}
  ClearErrors
  ${WordFind} ";$0;" ";$INSTDIR;" "E+1" $2
  ${If} ${Errors}
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0;$INSTDIR"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "AddedToPath" 1
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
SectionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/ADDTOPATH" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SecPath}
  ${EndIf}
FunctionEnd

Function un.onInit
  Call un.WaitUntilRendalixIsClosed
FunctionEnd

; The programs go first: should one be started meanwhile and stay, the
; uninstall stops there, with the shortcut and the uninstall entry kept, so
; that it can be run again; it never reports success with files left.
Section "Uninstall"
  SetShellVarContext all
  Call un.WaitUntilRendalixIsClosed
  Delete "$INSTDIR\rendalix-convert.exe"
  Delete "$INSTDIR\rendalix-small.exe"
  ${If} ${FileExists} "$INSTDIR\rendalix-convert.exe"
  ${OrIf} ${FileExists} "$INSTDIR\rendalix-small.exe"
    MessageBox MB_OK|MB_ICONSTOP "Rendalix could not be removed from $INSTDIR: a program of it is still running. Close it and uninstall again." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $0 == 1
    ClearErrors
    ReadRegStr $1 HKLM "${ENVIRONMENT_KEY}" "Path"
    ${IfNot} ${Errors}
      ${un.WordReplace} "$1;" ";$INSTDIR;" ";" "+" $2
      StrCpy $2 $2 -1
      WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$2"
      SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    ${EndIf}
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\report.schema.json"
  Delete "$INSTDIR\check.schema.json"
  RMDir /r "$INSTDIR\examples"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
