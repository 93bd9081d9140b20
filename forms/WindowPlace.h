#pragma once

#include "MainView.h"

#include <optional>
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

// Whose the window's place is. The window is asked to stand where the settings say, and the window
// system puts it where it will: there, or where a window manager or compositor chose instead, as it
// shows the window or soon after. Only a move after that is the user's; until then, a close
// included, the settings keep, to the byte, the place they read.
class TUserPlace {
public:
    explicit TUserPlace(TPoint read) : read_(read) {}

    // Where the window stands once the window system has placed it (TMainForm::SettleDelay after it
    // was first shown); nothing where the platform cannot tell. Later reports (the window shown
    // again) change nothing: by then a move may be the user's.
    void Shown(std::optional<TPoint> standing);
    // The place the settings keep, the window standing at `standing` now.
    TPoint Kept(std::optional<TPoint> standing) const;

private:
    TPoint read_;
    std::optional<TPoint> settled_;  // where the window system put the window
    bool shown_ = false;
};
