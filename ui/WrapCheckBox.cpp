#include "WrapCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {

constexpr int CaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

TWrapCheckBox::TWrapCheckBox(QWidget* parent) : QCheckBox(parent)
{
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TWrapCheckBox::IndicatorSpace() const
{
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

QRect TWrapCheckBox::CaptionRect(int width, int height) const
{
    const int left = IndicatorSpace();
    const QRect bounds(left, 0, std::max(width - left, 1), height);
    return fontMetrics().boundingRect(bounds, CaptionFlags, text());
}

int TWrapCheckBox::heightForWidth(int width) const
{
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    return std::max(indicator, CaptionRect(width, QWIDGETSIZE_MAX).height());
}

QSize TWrapCheckBox::sizeHint() const
{
    const int width = IndicatorSpace() + fontMetrics().horizontalAdvance(text()) + 1;
    return {width, heightForWidth(width)};
}

QSize TWrapCheckBox::minimumSizeHint() const
{
    return {IndicatorSpace(), heightForWidth(IndicatorSpace())};
}

bool TWrapCheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

// The style draws the indicator, centred on the box's height; the caption is drawn beside it,
// wrapped, with the focus frame around the caption as a stock check box has it.
void TWrapCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_CheckBox, option);

    const QRect captionRect = CaptionRect(width(), height()).intersected(rect());
    painter.drawItemText(QRect(IndicatorSpace(), 0, width() - IndicatorSpace(), height()), CaptionFlags,
                         option.palette, isEnabled(), caption, QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = captionRect.adjusted(-1, 0, 1, 0);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
