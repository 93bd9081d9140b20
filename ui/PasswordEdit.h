#pragma once

#include <QLineEdit>

// The password field. A line edit copies its selection as plain text: to the clipboard on Copy and
// Cut (keys and context menu) and on deleting to the line's end or the whole line (Ctrl+K, Ctrl+U),
// and on X11 and Wayland to the selection that the middle button pastes, each time the user selects
// with the mouse or the keyboard. This one puts the same text there with the secret marks instead,
// so that clipboard managers and histories leave the password out however it was copied. Each copy
// is offered once, already marked: a Wayland compositor takes one offer for each input event, and
// GNOME's drops a second one with the same event, the selection and all.
class TPasswordEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool EditOwnKey(const QKeyEvent& event);
    bool SelectOwnKey(const QKeyEvent& event);
    void CopyMarked();
    void CutMarked();
    void OfferSelection();
};
