#pragma once

#include <QByteArray>

// The name of the X display the program is connected to, as Xlib resolved it when Qt connected
// (":1.0"): the one `-display` named, else the one $DISPLAY names. Empty when the program is not on
// X11, or Qt connected without Xlib and the name cannot be told.
QByteArray ConnectedX11Display();
