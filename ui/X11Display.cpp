#include "X11Display.h"

#include <QGuiApplication>

// Last: Xlib's macros (None, Bool, Status...) would clash with Qt's names.
#include <X11/Xlib.h>

QByteArray ConnectedX11Display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    // DisplayString is a macro, reading the connection's own record: nothing is linked from Xlib.
    return display ? QByteArray(DisplayString(display)) : QByteArray();
}
