#pragma once

#include "MainView.h"

#include <span>

struct TRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where a window opens whose frame, title bar included, would stand at `frame`. A stored position
// is kept to the pixel while any part of the title bar (the frame's top `titleBarHeight` pixels)
// is on one of the screens; otherwise the window goes into the primary screen's available area,
// whole if it fits, as near to where it would have been as that allows.
TPoint VisiblePlace(TRect frame, int titleBarHeight, std::span<const TRect> screens, TRect primaryAvailable);
