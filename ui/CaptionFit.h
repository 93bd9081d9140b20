#pragma once

#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QWidget;

// The windows are designed in "MS Sans Serif", which Linux lacks; the face Qt takes instead, at the
// user's font DPI, is often wider. A control whose caption does not fit in the font actually
// selected grows from its designed place: to the right, or both ways for a centred caption, as far
// as its parent allows and never over a neighbour in its row. Captions that fit keep the design.

// Fits the caption of every check box, label, group box and push button within `window`.
void FitCaptions(QWidget* window);

// Fits one control's caption, for a caption the program changes while it runs.
void FitCaption(QWidget* control);

// A link whose address the packager chooses: it takes the width of its text about the centre it
// was designed at, inside its parent, so only the text is a link.
void CentreOnText(QLabel* link);

// The style options Qt's styles lay a button's or a group box's caption out by.
QStyleOptionButton ButtonOption(const QAbstractButton* button);
QStyleOptionGroupBox GroupBoxOption(const QGroupBox* group);
