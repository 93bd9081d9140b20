#include "SpinEdit.h"

#include "LengthText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>

TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent) {}

int TSpinEdit::TextValue() const
{
    return ValueOf(text());
}

bool TSpinEdit::IsAllowedChar(QChar c) const
{
    return IsLengthChar(c.unicode(), locale().decimalPoint().toStdU16String());
}

// Anything made of the allowed characters may stand in the box; only a whole number is a value.
QValidator::State TSpinEdit::validate(QString& input, int&) const
{
    for (QChar c : input) {
        if (!IsAllowedChar(c))
            return QValidator::Invalid;
    }
    return IsWholeNumber(input.toStdU16String()) ? QValidator::Acceptable : QValidator::Intermediate;
}

int TSpinEdit::valueFromText(const QString& text) const
{
    return ValueOf(text);
}

// A text that is not a whole number stands for the minimum.
void TSpinEdit::fixup(QString& input) const
{
    input = QString::number(ValueOf(input));
}

void TSpinEdit::stepBy(int steps)
{
    setValue(SteppedLength(text().toStdU16String(), steps));
    if (style()->styleHint(QStyle::SH_SpinBox_SelectOnStep, nullptr, this))
        selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    return isReadOnly() ? StepNone : StepUpEnabled | StepDownEnabled;
}

int TSpinEdit::ValueOf(const QString& text) const
{
    return LengthFromText(text.toStdU16String());
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();  // the window presses its default button, which reads the text as typed
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isPrint() && !(event->modifiers() & Qt::ControlModifier) &&
        !IsAllowedChar(text.front())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}
