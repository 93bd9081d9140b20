#pragma once

#include "WindowPlace.h"

#include <windows.h>

// Moves a top-level window so that its frame's top-left corner stands at `position`, or as near to
// it as keeps the whole window inside the work area of the monitor it opens on; never resizes it.
void PlaceWhole(HWND window, TPoint position);
