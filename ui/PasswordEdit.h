#pragma once

#include <QLineEdit>

// The password field. A line edit copies its selection as plain text: to the clipboard on Copy and
// Cut (keys and context menu), and on X11 and Wayland to the selection that the middle button
// pastes, each time the user selects with the mouse or the keyboard. This one puts the same text
// there with the secret marks, so that clipboard managers and histories leave the password out
// however it was copied.
class TPasswordEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CopyMarked();
    void CutMarked();
};
