#include "ScreenPlace.h"

#include "WindowPlace.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

TRect RectOf(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.width(), rect.height()};
}

// The screens' available geometries, the primary's first.
std::vector<TRect> WorkAreas()
{
    std::vector<TRect> areas;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        areas.push_back(RectOf(primary->availableGeometry()));
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            areas.push_back(RectOf(screen->availableGeometry()));
    }
    return areas;
}

// What the window system puts around the window's client area. The platform window is made first
// (winId), as showing would make it; where the window manager has not framed it yet, the style's title bar and
// window border stand in for its frame.
QMargins FrameMargins(QWidget* window)
{
    window->winId();
    const QMargins known = window->windowHandle()->frameMargins();
    if (!known.isNull())
        return known;
    const QStyle* style = window->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    return {border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border, border, border};
}

}  // namespace

void PlaceWhole(QWidget* window, QPoint frameTopLeft)
{
    // Moved before its platform window is made, a window takes the place as its frame's: on X11 the
    // window manager is then told to put the frame's corner there (north-west gravity), which stays so
    // for the later moves. Made first, the place would be taken as the client area's.
    window->move(frameTopLeft);
    const QSize frame = window->size().grownBy(FrameMargins(window));
    const std::vector<TRect> areas = WorkAreas();
    const TPoint place = WholePlace({frameTopLeft.x(), frameTopLeft.y(), frame.width(), frame.height()}, areas);
    window->move(place.left, place.top);
}

void PlaceOver(QWidget* window, const QWidget* owner)
{
    const QSize frame = window->size().grownBy(FrameMargins(window));
    const QPoint middle = owner->frameGeometry().center();
    PlaceWhole(window, middle - QPoint(frame.width() / 2, frame.height() / 2));
}
