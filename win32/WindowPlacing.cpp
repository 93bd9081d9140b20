#include "WindowPlacing.h"

#include <vector>

namespace {

TRect RectOf(const RECT& r)
{
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Collects the monitors' work areas, the primary's first.
BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM workAreas)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    auto& areas = *reinterpret_cast<std::vector<TRect>*>(workAreas);
    const TRect area = RectOf(info.rcWork);
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        areas.insert(areas.begin(), area);
    else
        areas.push_back(area);
    return TRUE;
}

}  // namespace

void PlaceWhole(HWND window, TPoint position)
{
    std::vector<TRect> workAreas;
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&workAreas));
    // A window moved onto a monitor of another DPI is resized there (WM_DPICHANGED), so it is placed
    // once more at its new size, from where that left it.
    for (int pass = 0; pass < 2; ++pass) {
        RECT frame;
        GetWindowRect(window, &frame);
        const TPoint place = WholePlace(
            {position.left, position.top, frame.right - frame.left, frame.bottom - frame.top}, workAreas);
        SetWindowPos(window, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT placed;
        GetWindowRect(window, &placed);
        if (placed.right - placed.left == frame.right - frame.left &&
            placed.bottom - placed.top == frame.bottom - frame.top)
            return;
        position = {placed.left, placed.top};
    }
}
