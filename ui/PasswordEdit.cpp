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
// with the marks, at once. Qt tells of a change of its own as it makes it, before the event loop
// runs again, so no other program is ever served the unmarked text. The line edit copies to the
// selection, and on X11 also deletes to the clipboard (Ctrl+K, Ctrl+U), from deep inside its
// handling of keys and mouse releases, where no override reaches.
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
    if (event->matches(QKeySequence::Copy)) {
        CopyMarked();
    } else if (event->matches(QKeySequence::Cut)) {
        CutMarked();
    } else {
        const TMarkingCopies marking;
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TPasswordEdit::mouseReleaseEvent(QMouseEvent* event)
{
    const TMarkingCopies marking;
    QLineEdit::mouseReleaseEvent(event);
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

void TPasswordEdit::CutMarked()
{
    if (isReadOnly() || !hasSelectedText())
        return;
    CopyMarked();
    del();
}
