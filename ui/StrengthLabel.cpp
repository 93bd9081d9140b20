#include "StrengthLabel.h"

#include "Strength.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

namespace {

struct TRatingLook {
    const char* word;
    QColor colour;
};

TRatingLook LookOf(TStrengthRating rating)
{
    switch (rating) {
    case TStrengthRating::Poor: return {"плохой", QColor(0xC0, 0x00, 0x00)};
    case TStrengthRating::Weak: return {"слабый", QColor(0xB0, 0x58, 0x00)};
    case TStrengthRating::Good: return {"хороший", QColor(0x40, 0x80, 0x00)};
    case TStrengthRating::Excellent: return {"отличный", QColor(0x00, 0x80, 0x00)};
    }
    return {"", QColor()};
}

void SetColour(QLabel& label, const QColor& colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

}  // namespace

void ShowStrength(QLabel& label, const TGeneratorOptions& options, int length)
{
    const auto strength = PasswordStrength(options, length);
    if (!strength) {
        label.setText(QStringLiteral("Стойкость: нет символов"));
        label.setToolTip(QStringLiteral("Не выбран ни один набор символов"));
        SetColour(label, label.parentWidget()->palette().color(QPalette::WindowText));
        return;
    }
    const TRatingLook look = LookOf(strength->rating);
    label.setText(QStringLiteral("Стойкость: %1 бит (%2)").arg(strength->bits).arg(QString::fromUtf8(look.word)));
    label.setToolTip(QStringLiteral("Символов в наборе: %1. Стойкость = длина × log₂(%1), с округлением вниз.")
                         .arg(strength->poolSize));
    SetColour(label, look.colour);
}
