// The Windows program's start as win32/EarlyStart.cpp and win32/WinMain.cpp make it, up to the main
// window's first paint.
// The settings file is the one named on the command line, which does not exist: every run reads a
// missing file.
#include "bench_startup_win32_probe.h"

#include "ProcessGuard.h"
#include "Shell.h"
#include "frmMain_U.h"

#include <commctrl.h>

#include <cstdlib>

namespace {

WNDPROC WindowOwnProc = nullptr;

// A plain subclass, as the window's controls have: comctl32's would cost the window a round trip
// to the Wine server at every message.
LRESULT CALLBACK PaintProbe(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CallWindowProcW(WindowOwnProc, hwnd, message, wParam, lParam);
    if (message == WM_PAINT)
        WindowPainted = true;
    return result;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    // From the C runtime, which has split the command line already: shell32's splitter would load
    // a DLL the program itself does not load at start.
    if (__argc < 2)
        return 2;
    const std::filesystem::path settings = __wargv[1];

    KeepSecretsInProcess();
    INITCOMMONCONTROLSEX controls{sizeof controls,
                                  ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LINK_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    TfrmMain window(settings, DesktopShell());
    frmMain = &window;
    WindowOwnProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintProbe)));
    ShowWindow(window.Handle(), show);
    UpdateWindow(window.Handle());
    const int result = ReportFirstPaint(window.Handle());
    frmMain = nullptr;
    return result;  // the window goes without closing: nothing is saved
}
