#pragma once

#include "MainView.h"

#include <span>

struct TRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where a window opens whose frame, title bar included, would stand at `frame`: whole inside the
// work area of the monitor it opens on, moved as little as that needs and never resized. The
// monitor is the one the frame overlaps most, or the first of `workAreas` (the primary's) when it
// overlaps none. A frame that already fits keeps its place to the pixel; one larger than the work
// area goes to its top-left corner, so that the title bar can be reached.
TPoint WholePlace(TRect frame, std::span<const TRect> workAreas);
