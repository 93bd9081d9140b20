#include "ReadableColours.h"

#include "LinkLabel.h"
#include "ReadableColour.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

namespace {

// The groups a form designs colours for; disabled texts keep the palette's.
constexpr QPalette::ColorGroup DesignedGroups[] = {QPalette::Active, QPalette::Inactive};

TColour ToColour(const QColor& colour)
{
    return {static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
            static_cast<std::uint8_t>(colour.blue())};
}

QColor Readable(const QColor& designed, const QColor& system, const QColor& background)
{
    const TColour chosen = ReadableColour(ToColour(designed), ToColour(system), ToColour(background));
    return {chosen.red, chosen.green, chosen.blue};
}

// The role a control draws its text in, the role of what it is drawn on, and the palette's own colour
// for that kind of text.
struct TTextKind {
    QPalette::ColorRole text;
    QPalette::ColorRole background;
    QPalette::ColorRole system;
};

TTextKind KindOf(const QWidget* control)
{
    if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QAbstractSpinBox*>(control) ||
        qobject_cast<const QTextEdit*>(control))
        return {QPalette::Text, QPalette::Base, QPalette::Text};
    if (qobject_cast<const QPushButton*>(control))
        return {QPalette::ButtonText, QPalette::Button, QPalette::ButtonText};
    if (qobject_cast<const TLinkLabel*>(control))
        return {QPalette::WindowText, QPalette::Window, QPalette::Link};
    return {QPalette::WindowText, QPalette::Window, QPalette::WindowText};
}

}  // namespace

TReadableColours::TReadableColours(QWidget* window) : QObject(window), window_(window)
{
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QPalette& palette = control->palette();
        const QPalette::ColorRole role = KindOf(control).text;
        if (palette.isBrushSet(QPalette::Active, role))
            designed_.push_back(
                {control, palette.color(QPalette::Active, role), palette.color(QPalette::Inactive, role)});
    }
    window->installEventFilter(this);
    Apply();
}

void TReadableColours::SetDesigned(QWidget* control, std::optional<QColor> colour)
{
    std::erase_if(designed_, [control](const TDesigned& entry) { return entry.control == control; });
    if (colour)
        designed_.push_back({control, *colour, *colour});
    else
        control->setPalette(QPalette());
    Apply();
}

void TReadableColours::SetOnMenuColour(QWidget* box)
{
    onMenu_.emplace_back(box);
    Apply();
}

bool TReadableColours::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        Apply();
    return QObject::eventFilter(watched, event);
}

// Each control gets a palette of the designed roles alone, so every other colour follows the user's.
// Texts on the window are drawn on the window's own background, whatever the panels between.
void TReadableColours::Apply() const
{
    for (const TDesigned& entry : designed_) {
        if (!entry.control)
            continue;
        const TTextKind kind = KindOf(entry.control);
        const QPalette system = QApplication::palette(entry.control);
        const QPalette under = kind.background == QPalette::Window ? QApplication::palette(window_) : system;
        QPalette palette;
        for (const QPalette::ColorGroup group : DesignedGroups) {
            const QColor& designed = group == QPalette::Active ? entry.active : entry.inactive;
            palette.setColor(
                group, kind.text,
                Readable(designed, system.color(group, kind.system), under.color(group, kind.background)));
        }
        entry.control->setPalette(palette);
    }
    const QPalette menu = QApplication::palette("QMenu");
    for (const QPointer<QWidget>& box : onMenu_) {
        if (!box)
            continue;
        const QPalette system = QApplication::palette(box);
        QPalette palette;
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            const QColor background = menu.color(group, QPalette::Window);
            palette.setColor(group, QPalette::Base, background);
            palette.setColor(group, QPalette::Text,
                             Readable(system.color(group, QPalette::Text), menu.color(group, QPalette::WindowText),
                                      background));
        }
        box->setPalette(palette);
    }
}
