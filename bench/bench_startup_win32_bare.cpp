// A bare Win32 window of the main window's client size, styles, title and background, with no
// controls, icon or resources: what any window costs to start under the same system.
#include "bench_startup_win32_probe.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    HWND window = CreateProbeWindow(instance, L"TBareWindow", L"Генератор паролей", 526, 296);
    ShowWindow(window, show);
    UpdateWindow(window);
    return ReportFirstPaint(nullptr);
}
