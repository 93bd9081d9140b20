#include "DesignScale.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGroupBox>
#include <QStyle>

namespace {

constexpr double DesignedDpi = 96;

// A control the form placed, not a part a spin box or text box lays out itself: a child of the
// window, of a panel or of a group box.
bool PlacedByForm(const QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    return parent && !control->isWindow() &&
           (parent->isWindow() || qobject_cast<const QGroupBox*>(parent) ||
            parent->metaObject() == &QFrame::staticMetaObject);
}

QRect Scaled(const QRect& rect, double factor)
{
    return {qRound(rect.x() * factor), qRound(rect.y() * factor), qRound(rect.width() * factor),
            qRound(rect.height() * factor)};
}

}  // namespace

void ScaleDesignToFontDpi(QWidget* window)
{
    const double factor = window->logicalDpiY() / DesignedDpi;
    if (factor <= 1)
        return;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (PlacedByForm(control))
            control->setGeometry(Scaled(control->geometry(), factor));
        // The style's own picture size already follows the DPI; a size the form chose does not.
        auto* button = qobject_cast<QAbstractButton*>(control);
        const int styleSize = control->style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, control);
        if (button && button->iconSize() != QSize(styleSize, styleSize))
            button->setIconSize(button->iconSize() * factor);
    }
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(window->size() * factor);
}
