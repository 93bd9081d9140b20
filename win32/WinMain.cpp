#include "ExecutablePath.h"
#include "ProcessGuard.h"
#include "Shell.h"
#include "SystemLibrary.h"
#include "frmMain_U.h"

#include <commctrl.h>

#include <windows.h>

// Before the other constructors of the program and its runtime, among them the stack protector's,
// which loads the system's cryptography DLLs to draw its guard value.
[[gnu::constructor(101)]] static void BeforeAnyDllIsLoaded()
{
    LoadDllsFromSystemFolderOnly();
    // Wine's uxtheme binds msimg32 when it first draws, searching the folders the process started
    // with rather than the system folder alone; loaded from there now, it is found already loaded.
    LoadSystemLibrary(L"msimg32.dll");
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    KeepSecretsInProcess();
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LINK_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    TfrmMain window(ProgramSettingsPath(), DesktopShell());
    frmMain = &window;
    ShowWindow(window.Handle(), show);
    UpdateWindow(window.Handle());
    const int result = TfrmMain::Run(window.Handle());
    frmMain = nullptr;
    return result;
}
