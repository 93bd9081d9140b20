#include "SpinEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

// An optional sign, then one or more of the digits 0 to 9.
bool IsWholeNumber(const QString& text)
{
    const qsizetype digits = !text.isEmpty() && (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
    if (digits == text.size())
        return false;
    return std::all_of(text.begin() + digits, text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent) {}

int TSpinEdit::TextValue() const
{
    return ValueOf(text());
}

bool TSpinEdit::IsAllowedChar(QChar c) const
{
    return c.isDigit() || c == u'+' || c == u'-' || locale().decimalPoint().contains(c);
}

// Anything made of the allowed characters may stand in the box; only a whole number is a value.
QValidator::State TSpinEdit::validate(QString& input, int&) const
{
    for (QChar c : input) {
        if (!IsAllowedChar(c))
            return QValidator::Invalid;
    }
    return IsWholeNumber(input) ? QValidator::Acceptable : QValidator::Intermediate;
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

int TSpinEdit::ValueOf(const QString& text) const
{
    int pos = 0;
    QString copy = text;
    if (validate(copy, pos) != QValidator::Acceptable)
        return minimum();
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok)  // more digits than a 64-bit number holds: far out of range on the side of its sign
        return text.startsWith(u'-') ? minimum() : maximum();
    return static_cast<int>(std::clamp<qlonglong>(number, minimum(), maximum()));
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
