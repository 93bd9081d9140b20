#pragma once

#include <windows.h>

#include <cstdio>

// Set by the window being measured once its own WM_PAINT has been handled.
inline bool WindowPainted = false;

// The window procedure of a yardstick window: it paints nothing of its own and notes the paint.
inline LRESULT CALLBACK PaintOnceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        WindowPainted = true;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A top-level window of the main window's styles and background with the given client size, whose
// procedure is PaintOnceProc; not yet shown.
inline HWND CreateProbeWindow(HINSTANCE instance, const wchar_t* className, const wchar_t* title, int width,
                              int height)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PaintOnceProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    return CreateWindowExW(0, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                           frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
}

// Ends a start-up run once its window has painted for the first time and no message waits any
// more, so the controls' own paints are done too. Writes the moment to standard output, on the
// performance counter, which is one clock for every process of the machine, so the driver can
// subtract the moment it started the process; then the processor time the process has used so far
// (user and kernel, in 100 ns units), which other processes' load moves far less than the moment. The window is left without closing it: nothing is
// saved. Messages are handled as the program's own loop does (IsDialogMessage for `dialog`).
inline int ReportFirstPaint(HWND dialog)
{
    MSG message;
    for (;;) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return 1;
            if (!dialog || !IsDialogMessageW(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
        if (WindowPainted)
            break;
        WaitMessage();
    }
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](FILETIME time) {
        return static_cast<long long>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    };
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%lld %lld\n", now.QuadPart, ticks(kernel) + ticks(user));
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(length), &written, nullptr);
    return 0;
}
