#pragma once

class QWidget;

// The forms are laid out for fonts at 96 DPI. Qt usually scales a whole window with the font DPI (a
// device pixel ratio of 1.25 at 120 DPI), but where it does not (scaling turned off, or the ratio
// rounded down to 1) the fonts alone grow. The layout then grows with them, by the font DPI / 96 as
// on Windows: every control's place and size, the window's size and the pictures the form sized.
// Call it on a window just set up from its form, before its size is fixed.
void ScaleDesignToFontDpi(QWidget* window);
