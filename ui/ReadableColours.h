#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

// Keeps the texts of one window readable on the user's palette. A designed colour (from the form, or
// one the program sets) is drawn where it reads against the background it is actually drawn on; where
// it would not, as on a dark palette, the text takes the palette's colour for its kind. It follows
// the palette while the program runs. Disabled texts keep the palette's colours, as designed.
class TReadableColours : public QObject {
    Q_OBJECT

public:
    // Takes the text colours `window`'s form set on its controls as their designed colours.
    explicit TReadableColours(QWidget* window);

    // A text colour the program chooses while it runs; none: the window's own.
    void SetDesigned(QWidget* control, std::optional<QColor> colour);
    // A text box drawn on the menu colour, in the window's text colour where that reads there.
    void SetOnMenuColour(QWidget* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TDesigned {
        QPointer<QWidget> control;
        QColor active;
        QColor inactive;
    };

    void Apply() const;

    QWidget* window_;
    std::vector<TDesigned> designed_;
    std::vector<QPointer<QWidget>> onMenu_;
};
