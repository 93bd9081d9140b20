#pragma once

#include <QPoint>

class QWidget;

// Where the windows open, by WholePlace's rule: whole inside the work area of the monitor they open
// on, moved as little as that needs and never resized. Called before a window is first shown.

// Moves the top-level `window` so that its frame, asked to stand at `frameTopLeft`, is whole on a screen.
void PlaceWhole(QWidget* window, QPoint frameTopLeft);

// Moves the top-level `window` to the middle of `owner`'s frame, kept whole on a screen.
void PlaceOver(QWidget* window, const QWidget* owner);
