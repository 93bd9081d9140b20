#include "PasswordEdit.h"

#include "SecretClipboard.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace {

// While it lives, whatever the line edit puts on the clipboard or the selection is put there again
// with the marks, at once, before the event loop runs again. The field makes every copy it knows of
// itself; this catches what the line edit still copies deep inside its handling of a key the field
// leaves to it: the selection offered again after a key that changes nothing (Ctrl+Up and Ctrl+Down,
// its completer's keys). sway and KWin keep the later, marked offer; GNOME's, which takes one offer
// for each input event, keeps neither. None keeps the text unmarked.
class TMarkingCopies {
public:
    TMarkingCopies() : connection_(QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &Mark)) {}
    ~TMarkingCopies() { QObject::disconnect(connection_); }
    TMarkingCopies(const TMarkingCopies&) = delete;
    TMarkingCopies& operator=(const TMarkingCopies&) = delete;

private:
    static void Mark(QClipboard::Mode mode)
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
        if (data && !IsMarkedSecret(*data))
            CopySecretToClipboard(data->text(), mode);
    }

    QMetaObject::Connection connection_;
};

}  // namespace

void TPasswordEdit::keyPressEvent(QKeyEvent* event)
{
    if (EditOwnKey(*event)) {
        event->accept();
    } else if (SelectOwnKey(*event)) {
        OfferSelection();
        event->accept();
    } else {
        const TMarkingCopies marking;
        QLineEdit::keyPressEvent(event);
    }
}

// The keys with which the line edit copies to the clipboard, made here with the marks.
bool TPasswordEdit::EditOwnKey(const QKeyEvent& event)
{
    if (event.matches(QKeySequence::Copy)) {
        CopyMarked();
    } else if (event.matches(QKeySequence::Cut)) {
        CutMarked();
    } else if (event.matches(QKeySequence::DeleteEndOfLine)) {
        if (!isReadOnly()) {
            setSelection(cursorPosition(), static_cast<int>(text().size()) - cursorPosition());
            CutMarked();
        }
    } else if (event.matches(QKeySequence::DeleteCompleteLine)) {
        if (!isReadOnly()) {
            setSelection(0, static_cast<int>(text().size()));
            CutMarked();
        }
    } else {
        return false;
    }
    return true;
}

// The keys after which the line edit offers what is selected, as the line edit moves for them.
bool TPasswordEdit::SelectOwnKey(const QKeyEvent& event)
{
    // In right-to-left text (the line edit goes by the text's direction) the arrows go against the
    // text's order, unless the cursor moves as it is drawn.
    const bool ahead = !text().isRightToLeft();
    const int right = ahead || cursorMoveStyle() == Qt::VisualMoveStyle ? 1 : -1;
    if (event.matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event.matches(QKeySequence::SelectStartOfLine) || event.matches(QKeySequence::SelectStartOfBlock)) {
        home(true);
    } else if (event.matches(QKeySequence::SelectEndOfLine) || event.matches(QKeySequence::SelectEndOfBlock)) {
        end(true);
    } else if (event.matches(QKeySequence::SelectNextChar)) {
        cursorForward(true, right);
    } else if (event.matches(QKeySequence::SelectPreviousChar)) {
        cursorForward(true, -right);
    } else if (event.matches(QKeySequence::SelectNextWord)) {
        ahead ? cursorWordForward(true) : cursorWordBackward(true);
    } else if (event.matches(QKeySequence::SelectPreviousWord)) {
        ahead ? cursorWordBackward(true) : cursorWordForward(true);
    } else if (event.matches(QKeySequence::Undo)) {
        if (!isReadOnly())
            undo();
    } else if (event.matches(QKeySequence::Redo)) {
        if (!isReadOnly())
            redo();
    } else {
        return false;
    }
    return true;
}

// Released with the left button, the line edit offers its selection, unmarked. Handed the release
// as one of no button, it does all else it does on a release (the input method's part); the field
// offers the selection itself, marked.
void TPasswordEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    QMouseEvent released(event->type(), event->position(), event->scenePosition(), event->globalPosition(),
                         Qt::NoButton, event->buttons(), event->modifiers(), event->pointingDevice());
    QLineEdit::mouseReleaseEvent(&released);
    OfferSelection();
}

// The standard menu, with its Copy and Cut copying through the marks. They are known by their
// texts, which the menu makes from the same translations.
void TPasswordEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    const QString copy = QLineEdit::tr("&Copy");
    const QString cut = QLineEdit::tr("Cu&t");
    for (QAction* action : menu->actions()) {
        const QString text = action->text();
        if (text == copy || text.startsWith(copy + QLatin1Char('\t'))) {
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, &TPasswordEdit::CopyMarked);
        } else if (text == cut || text.startsWith(cut + QLatin1Char('\t'))) {
            disconnect(action, &QAction::triggered, this, nullptr);
            connect(action, &QAction::triggered, this, &TPasswordEdit::CutMarked);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TPasswordEdit::CopyMarked()
{
    if (hasSelectedText())
        CopySecretToClipboard(selectedText());
}

void TPasswordEdit::OfferSelection()
{
    if (hasSelectedText() && QGuiApplication::clipboard()->supportsSelection())
        CopySecretToClipboard(selectedText(), QClipboard::Selection);
}

void TPasswordEdit::CutMarked()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    CopyMarked();
    del();
}
