#pragma once

#include <QFont>

// Makes ready what every window of the program needs, once, after QApplication is made: the
// pictures compiled into the program, its icon, the desktop entry it belongs to, how its link labels
// present themselves to screen readers, and the face its windows are designed in (DesignedFace.h).
void SetUpProgram();

// While it lives, the application's default font is the designed font as the windows resolve it.
// A line edit lays its empty text out once in the default font while it is built, before it takes
// its window's font: a form set up under this scope loads no face that it never shows. Keep it to
// setting up controls: a message box or tool tip shown meanwhile would take the designed font.
class TDesignedFontScope {
public:
    TDesignedFontScope();
    ~TDesignedFontScope();
    TDesignedFontScope(const TDesignedFontScope&) = delete;
    TDesignedFontScope& operator=(const TDesignedFontScope&) = delete;

private:
    QFont saved_;
};
