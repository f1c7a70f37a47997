; The Windows installer of Zelm-Ed, built by scripts/windows_installer.sh:
;   makensis -DVERSION=1.0 -DFILES=DIR -DOUTFILE=SETUP.exe -DSIZE_KB=N -DICON=ICO
;            -DINSTALL_LIST=install.nsh -DUNINSTALL_LIST=uninstall.nsh
; DIR holds what the zip holds; the two lists install and remove exactly
; those files.
;
; Started by an ordinary user, it installs for that user alone, without
; administrator rights: %LOCALAPPDATA%\Programs\Zelm-Ed, its registry entries
; under HKCU. Started with "Run as administrator", it installs for every user:
; Program Files, HKLM. /CurrentUser installs for the current user in any case;
; /S runs it silently and /D=FOLDER (last) names the folder.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all

!define PRODUCT "Zelm-Ed"
!define PUBLISHER "The Zelm-Ed developers"
!define PROGID "Zelm-Ed.BoardSet"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelm-Ed"
!define SETTINGS_FOLDER "zelm-ed"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "MIT licence; Qt under the LGPL 3"

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\zelm-ed.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Zelm-Ed"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; "all" or "current": whose install this is. The registry calls below use
; SHCTX, which SetShellVarContext points at HKLM or HKCU.
Var Mode
; The subkey of SHCTX that holds the PATH of that mode.
Var EnvKey
; The user's own settings folder, %LOCALAPPDATA%\zelm-ed (also in "all" mode,
; where $LOCALAPPDATA would name ProgramData).
Var UserSettings

!macro SetMode MODE
  StrCpy $Mode "${MODE}"
  SetShellVarContext ${MODE}
  ${If} $Mode == "all"
    StrCpy $EnvKey "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
  ${Else}
    StrCpy $EnvKey "Environment"
  ${EndIf}
!macroend

; zelm-tool.exe is a console program: a console finds programs through PATH
; alone (App Paths serve only the shell's Run box and "start", not cmd.exe or
; PowerShell), so the install folder goes on PATH, the user's own PATH for a
; per-user install, the system's for an install for all users. Wine builds a
; new program's environment from the same registry values, so the check
; under Wine exercises this very path.
;
; PathWithout: the PATH value on the stack top, the folder under it; leaves
; the value without any entry naming the folder (with or without a final
; backslash, in any case), every other entry as it was, in its order.
!macro PathFunctions PREFIX
Function ${PREFIX}PathWithout
  Exch $1  ; the folder
  Exch
  Exch $0  ; the value
  Push $2
  Push $3
  Push $4
  Push $5
  StrCpy $2 ""  ; the result
  StrCpy $5 0   ; entries kept so far
  ${DoWhile} $0 != ""
    StrCpy $3 0
    ${Do}
      StrCpy $4 $0 1 $3
      ${IfThen} $4 == "" ${|} ${ExitDo} ${|}
      ${IfThen} $4 == ";" ${|} ${ExitDo} ${|}
      IntOp $3 $3 + 1
    ${Loop}
    StrCpy $4 $0 $3
    IntOp $3 $3 + 1
    StrCpy $0 $0 "" $3
    ${If} $4 != $1
    ${AndIf} $4 != "$1\"
      ${If} $5 == 0
        StrCpy $2 $4
      ${Else}
        StrCpy $2 "$2;$4"
      ${EndIf}
      IntOp $5 $5 + 1
    ${EndIf}
  ${Loop}
  StrCpy $0 $2
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Exch $0  ; the result for $0's old value
  Exch
  Pop $1
FunctionEnd

; ReadPath: the PATH value of the mode on the stack, or "!" when it exists
; but cannot be read whole: NSIS strings hold 1024 characters, and a value
; cut short must never be written back.
Function ${PREFIX}ReadPath
  Push $0
  Push $1
  Push $2
  ClearErrors
  ReadRegStr $0 SHCTX $EnvKey "Path"
  ${If} ${Errors}
    StrCpy $0 ""
    StrCpy $1 0
    ${Do}
      ClearErrors
      EnumRegValue $2 SHCTX $EnvKey $1
      ${If} ${Errors}
      ${OrIf} $2 == ""
        ${ExitDo}
      ${EndIf}
      ${IfThen} $2 == "Path" ${|} StrCpy $0 "!" ${|}
      IntOp $1 $1 + 1
    ${Loop}
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

Function ${PREFIX}WritePath
  Exch $0
  ${If} $0 == ""
    DeleteRegValue SHCTX $EnvKey "Path"
  ${Else}
    WriteRegExpandStr SHCTX $EnvKey "Path" $0
  ${EndIf}
  ; Programs started from now on see the new PATH.
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  Pop $0
FunctionEnd
!macroend
!insertmacro PathFunctions ""
!insertmacro PathFunctions "un."

Function .onInit
  SetShellVarContext current
  StrCpy $UserSettings "$LOCALAPPDATA\${SETTINGS_FOLDER}"
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/CurrentUser" $1
  ${If} ${Errors}
    UserInfo::GetAccountType
    Pop $1
  ${Else}
    StrCpy $1 "User"
  ${EndIf}
  ${If} $1 == "Admin"
    !insertmacro SetMode all
  ${Else}
    !insertmacro SetMode current
  ${EndIf}
  ; /D= on the command line has set the folder already; else the folder of
  ; an earlier install of this mode, else the usual one.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $Mode == "all"
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      ; FOLDERID_UserProgramFiles, %LOCALAPPDATA%\Programs
      GetKnownFolderPath $INSTDIR {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}
      ${IfThen} $INSTDIR == "" ${|} StrCpy $INSTDIR "$LOCALAPPDATA\Programs" ${|}
      StrCpy $INSTDIR "$INSTDIR\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Zelm-Ed"
  SetOutPath "$INSTDIR"
  !include "${INSTALL_LIST}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The editor keeps its settings beside itself when it can write there, as
  ; in a per-user install: settings an uninstall kept (or an editor run from
  ; a folder it could not write) are taken along.
  ${If} $Mode == "current"
  ${AndIfNot} ${FileExists} "$INSTDIR\zelm-ed.ini"
  ${AndIf} ${FileExists} "$UserSettings\zelm-ed.ini"
    CopyFiles /SILENT "$UserSettings\zelm-ed.ini" "$INSTDIR\zelm-ed.ini"
  ${EndIf}

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\zelm-ed.exe" "" "$INSTDIR\zelm-ed.exe" 0

  ; The file type.
  WriteRegStr SHCTX "Software\Classes\.zbd" "" "${PROGID}"
  WriteRegNone SHCTX "Software\Classes\.zbd\OpenWithProgids" "${PROGID}"
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Zelmor board set"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" '"$INSTDIR\zelm-ed.exe",0'
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\zelm-ed.exe" "%1"'

  ; Apps & features.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zelm-ed.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

  Call ReadPath
  Pop $0
  ${If} $0 == "!"
    DetailPrint "PATH is too long to be changed here: add $INSTDIR to it to run zelm-tool.exe from any folder."
  ${Else}
    Push $0
    Push $INSTDIR
    Call PathWithout
    Pop $1
    ${If} $1 == ""
      StrCpy $1 "$INSTDIR"
    ${Else}
      StrCpy $1 "$1;$INSTDIR"
    ${EndIf}
    ; A string that filled NSIS's buffer may have been cut.
    StrLen $2 $1
    IntOp $3 ${NSIS_MAX_STRLEN} - 1
    ${If} $2 >= $3
      DetailPrint "PATH would be too long: add $INSTDIR to it to run zelm-tool.exe from any folder."
    ${ElseIf} $1 != $0
      Push $1
      Call WritePath
    ${EndIf}
  ${EndIf}

  ; SHCNE_ASSOCCHANGED: Explorer shows the new type and its icon.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Function un.onInit
  SetShellVarContext current
  StrCpy $UserSettings "$LOCALAPPDATA\${SETTINGS_FOLDER}"
  ; $INSTDIR is the uninstaller's own folder: an install for all users is
  ; the one HKLM names.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    !insertmacro SetMode all
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      ; Removing it needs administrator rights: ask for them once, as
      ; Windows asks, and let the uninstaller started so do the work.
      ${If} ${Silent}
        ExecShell "runas" "$INSTDIR\uninstall.exe" "/S"
      ${Else}
        ExecShell "runas" "$INSTDIR\uninstall.exe"
      ${EndIf}
      Quit
    ${EndIf}
  ${Else}
    !insertmacro SetMode current
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; The settings the editor kept beside itself go to the user's settings
  ; folder, where the editor looks when its own folder cannot be written
  ; and where a new install takes them from.
  ${If} ${FileExists} "$INSTDIR\zelm-ed.ini"
    CreateDirectory "$UserSettings"
    CopyFiles /SILENT "$INSTDIR\zelm-ed.ini" "$UserSettings\zelm-ed.ini"
    Delete "$INSTDIR\zelm-ed.ini"
  ${EndIf}

  !include "${UNINSTALL_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only an empty folder goes: files a user put there stay. So does the
  ; folder of per-user programs, unless this was the last one in it.
  RMDir "$INSTDIR"
  ${If} $Mode == "current"
    GetKnownFolderPath $0 {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}
    ${IfThen} $0 == "" ${|} StrCpy $0 "$LOCALAPPDATA\Programs" ${|}
    RMDir "$0"
  ${EndIf}

  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; The type .zbd is left to another program that took it over since.
  ReadRegStr $0 SHCTX "Software\Classes\.zbd" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue SHCTX "Software\Classes\.zbd" ""
  ${EndIf}
  DeleteRegValue SHCTX "Software\Classes\.zbd\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.zbd\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.zbd"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"

  Call un.ReadPath
  Pop $0
  ${If} $0 == "!"
    DetailPrint "PATH is too long to be changed here: remove $INSTDIR from it by hand."
  ${Else}
    Push $0
    Push $INSTDIR
    Call un.PathWithout
    Pop $1
    ${If} $1 != $0
      Push $1
      Call un.WritePath
    ${EndIf}
  ${EndIf}

  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
