#include "CaptionFit.h"

#include "WrapCheckBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <optional>

namespace {

// QCommonStyle puts this much space between a button's picture and its caption.
constexpr int PictureSpacing = 4;
// Smoothing draws the edge of a letter in part of the pixel beyond its outline: that much is kept
// clear on both sides, so no control cuts a faint column off its caption.
constexpr int SmoothedEdges = 2;

// The width a caption takes in the control's font: its advance, and the part of its last letter
// drawn past that (a negative right bearing). The bearing is the face's own measure of the letter,
// kept with the face: laying the caption out again for its exact outline costs far more.
int CaptionWidth(const QWidget* control, const QString& caption)
{
    const QFontMetrics metrics = control->fontMetrics();
    const int overhang = caption.isEmpty() ? 0 : std::max(0, -metrics.rightBearing(caption.back()));
    return metrics.horizontalAdvance(caption) + overhang + SmoothedEdges;
}

// The span [first, last) along one direction that a control may take: inside its parent's frame and
// up to the nearest sibling on either side that shares some of its extent the other way.
struct TRoom {
    int first;
    int last;
};

TRoom Room(const QWidget* control, const QRect& place, Qt::Orientation along)
{
    const QWidget* parent = control->parentWidget();
    QRect inside = parent->contentsRect();
    if (qobject_cast<const QGroupBox*>(parent)) {
        const int frame = parent->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, parent);
        inside.adjust(frame, 0, -frame, 0);
    }
    const bool across = along == Qt::Horizontal;
    const auto first = [across](const QRect& r) { return across ? r.left() : r.top(); };
    const auto last = [across](const QRect& r) { return across ? r.right() : r.bottom(); };
    const auto shares = [across](const QRect& a, const QRect& b) {
        return across ? a.top() <= b.bottom() && b.top() <= a.bottom()
                      : a.left() <= b.right() && b.left() <= a.right();
    };
    TRoom room{first(inside), last(inside) + 1};
    const int centre = across ? place.center().x() : place.center().y();
    for (const QWidget* sibling : parent->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        if (sibling == control || sibling->isWindow() || !shares(other, place))
            continue;
        if (first(other) > centre)
            room.last = std::min(room.last, first(other));
        else if (last(other) < centre)
            room.first = std::max(room.first, last(other) + 1);
    }
    return room;
}

// A check box whose caption wraps needs the width at which its lines fit its height.
int WrappingWidth(const TWrapCheckBox* box, int widest)
{
    int width = box->width();
    while (width < widest && box->heightForWidth(width) > box->height()) ++width;
    return width;
}

// The width at which the control shows the whole of its caption; none for a control without one.
std::optional<int> NeededWidth(const QWidget* control, int widest)
{
    const QStyle* style = control->style();
    if (const auto* wrapping = qobject_cast<const TWrapCheckBox*>(control))
        return WrappingWidth(wrapping, widest);
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
        const QStyleOptionButton option = ButtonOption(box);
        const QRect text = style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        return box->width() - text.width() + CaptionWidth(box, box->text());
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        const QStyleOptionButton option = ButtonOption(button);
        const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int picture = button->icon().isNull() ? 0 : button->iconSize().width() + PictureSpacing;
        return button->width() - contents.width() + picture + CaptionWidth(button, button->text());
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const int margin = label->margin();
        const int text = label->contentsRect().width() - 2 * margin;
        return label->width() - text + CaptionWidth(label, label->text());
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        // The style sizes the title's place to the title; as much space is kept after it as before.
        const QStyleOptionGroupBox option = GroupBoxOption(group);
        const QRect title = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        return title.right() + 1 + title.left();
    }
    return std::nullopt;
}

bool IsCentred(const QWidget* control)
{
    const auto* label = qobject_cast<const QLabel*>(control);
    return label && (label->alignment() & Qt::AlignHCenter);
}

// A label as tall as its font's lines, for a face taller than the designed one; a label that wraps
// takes as many lines as its width needs.
int NeededHeight(const QWidget* control, int width)
{
    const auto* label = qobject_cast<const QLabel*>(control);
    if (!label)
        return control->height();
    const int frame = label->height() - label->contentsRect().height() + 2 * label->margin();
    const int lines = label->wordWrap() ? label->heightForWidth(width) : label->fontMetrics().height() + frame;
    return std::max(label->height(), lines);
}

}  // namespace

QStyleOptionButton ButtonOption(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    return option;
}

QStyleOptionGroupBox GroupBoxOption(const QGroupBox* group)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.textAlignment = group->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.lineWidth = 1;
    return option;
}

void FitCaption(QWidget* control)
{
    if (control->isWindow() || !control->parentWidget())
        return;
    const QRect place = control->geometry();
    const TRoom room = Room(control, place, Qt::Horizontal);
    const bool centred = IsCentred(control);
    const int first = centred ? room.first : place.left();
    const std::optional<int> needed = NeededWidth(control, room.last - first);
    if (!needed)
        return;
    const int width = std::max(place.width(), std::min(*needed, room.last - first));
    int left = place.left();
    if (centred && width > place.width())
        left = std::clamp(place.left() - (width - place.width()) / 2, room.first, room.last - width);
    // A taller control keeps the middle of its row, between its neighbours above and below.
    const QRect wider(left, place.top(), width, place.height());
    const TRoom column = Room(control, wider, Qt::Vertical);
    const int height =
        std::max(place.height(), std::min(NeededHeight(control, width), column.last - column.first));
    const int top = height == place.height() ? place.top()
                                             : std::clamp(place.top() - (height - place.height()) / 2,
                                                          column.first, column.last - height);
    control->setGeometry(left, top, width, height);
}

void FitCaptions(QWidget* window)
{
    for (QWidget* control : window->findChildren<QWidget*>()) FitCaption(control);
}

void CentreOnText(QLabel* link)
{
    const QRect designed = link->geometry();
    const int room = link->parentWidget()->width();
    const QSize wanted = link->sizeHint();
    const int width = std::min(wanted.width(), room);
    const int left = std::clamp(designed.center().x() - width / 2, 0, room - width);
    link->setGeometry(left, designed.top(), width, std::max(wanted.height(), designed.height()));
}
