; Installer of the VED-EV programs for 64-bit Windows.
; makensis -DVERSAO=1.0.0.1 -DORIGEM=<staged folder> -DSAIDA=<setup.exe> vedev.nsi
; Silent install: vedev-setup-<version>.exe /S [/D=C:\pasta]
; 64-bit installer: it runs where the programs run, also under a 64-bit-only Wine.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"

Name "VED-EV ${VERSAO}"
OutFile "${SAIDA}"
InstallDir "$PROGRAMFILES64\VED-EV"
InstallDirRegKey HKLM "Software\VED-EV" "Pasta"
BrandingText "VED-EV ${VERSAO}"
VIProductVersion "${VERSAO}"
VIAddVersionKey /LANG=1046 "ProductName" "VED-EV"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalador do VED-EV"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSAO}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSAO}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "VED-EV"

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VED-EV"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "PortugueseBR"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "O VED-EV requer o Windows de 64 bits." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "VED-EV"
    SetOutPath "$INSTDIR"
    File "${ORIGEM}\*.exe"
    File "${ORIGEM}\*.dll"
    File "${ORIGEM}\qt.conf"
    SetOutPath "$INSTDIR\plugins"
    File /r "${ORIGEM}\plugins\*.*"
    SetOutPath "$INSTDIR\translations"
    File /nonfatal "${ORIGEM}\translations\*.qm"
    SetOutPath "$INSTDIR"

    WriteUninstaller "$INSTDIR\desinstalar.exe"
    ; All users' Start menu.
    SetShellVarContext all
    CreateDirectory "$SMPROGRAMS\VED-EV"
    CreateShortCut "$SMPROGRAMS\VED-EV\VED-EV.lnk" "$INSTDIR\vedev.exe" "" "$INSTDIR\vedev.exe" 0
    CreateShortCut "$SMPROGRAMS\VED-EV\Desinstalar o VED-EV.lnk" "$INSTDIR\desinstalar.exe"

    WriteRegStr HKLM "Software\VED-EV" "Pasta" "$INSTDIR"
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "VED-EV"
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSAO}"
    WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "VED-EV"
    WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\vedev.exe"
    WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
    WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
    WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there, by name: TOLM.INI, LOG_TCEAL.XML and
; anything else the user keeps in the folder stay.
Section "Uninstall"
    SetShellVarContext all
    Delete "$SMPROGRAMS\VED-EV\VED-EV.lnk"
    Delete "$SMPROGRAMS\VED-EV\Desinstalar o VED-EV.lnk"
    RMDir "$SMPROGRAMS\VED-EV"

    Delete "$INSTDIR\vedev.exe"
    Delete "$INSTDIR\vedev-gerar.exe"
    Delete "$INSTDIR\vedev-conferir.exe"
    Delete "$INSTDIR\vedev-demo.exe"
    Delete "$INSTDIR\Qt6Core.dll"
    Delete "$INSTDIR\Qt6Gui.dll"
    Delete "$INSTDIR\Qt6Widgets.dll"
    Delete "$INSTDIR\Qt6PrintSupport.dll"
    Delete "$INSTDIR\libstdc++-6.dll"
    Delete "$INSTDIR\libgcc_s_seh-1.dll"
    Delete "$INSTDIR\libwinpthread-1.dll"
    Delete "$INSTDIR\qt.conf"
    RMDir /r "$INSTDIR\plugins"
    RMDir /r "$INSTDIR\translations"
    Delete "$INSTDIR\desinstalar.exe"
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINST_KEY}"
    DeleteRegKey HKLM "Software\VED-EV"
SectionEnd
