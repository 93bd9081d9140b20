#include "SettingsFiles.h"
#include "ProcessGuard.h"
#include "Shell.h"
#include "frmMain_U.h"

#include <commctrl.h>

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    KeepSecretsInProcess();
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LINK_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    TfrmMain window(ProgramSettingsFiles(), DesktopShell());
    frmMain = &window;
    ShowWindow(window.Handle(), show);
    UpdateWindow(window.Handle());
    const int result = TfrmMain::Run(window.Handle());
    frmMain = nullptr;
    return result;
}
