#pragma once

#include <QSpinBox>

// The length box. Its value is what its text reads as: a whole number brought into the box's
// range, or the minimum when the text is not a whole number. Unlike a stock QSpinBox it lets the
// user type a number outside the range ("99") and keeps that text until focus leaves the box, so
// the generate command sees what was typed; Return is left to the window's default button. Up and
// Down step from the number as typed, so they are never greyed at the range's ends.
class TSpinEdit : public QSpinBox {
    Q_OBJECT

public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    // The box's text read as a whole number and brought into the length range.
    int TextValue() const;

    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool IsAllowedChar(QChar c) const;
    int ValueOf(const QString& text) const;
};
