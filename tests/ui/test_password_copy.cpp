// Whatever way the user copies the password out of its field, the clipboard gets it with the
// secret marks, as the auto-copy puts it there.
#include "MainWindowFixture.h"
#include "PasswordEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>

#include <functional>
#include <vector>

namespace {

const QString Mark = QStringLiteral("x-kde-passwordManagerHint");

struct TCopyWay {
    const char* name;
    std::function<void(QLineEdit&)> copy;
    bool cuts;
};

void PrintTo(const TCopyWay& way, std::ostream* out)
{
    *out << way.name;
}

void PressKeys(QLineEdit& edit, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(&edit, key, modifiers);
}

// Opens the field's context menu as a right click does and picks the entry whose text begins so.
void PickFromContextMenu(QLineEdit& edit, const QString& entry)
{
    const QPoint middle = edit.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, edit.mapToGlobal(middle));
    QApplication::sendEvent(&edit, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* picked = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().startsWith(entry))
            picked = action;
    }
    ASSERT_NE(picked, nullptr) << entry.toStdString();
    ASSERT_TRUE(picked->isEnabled());
    picked->trigger();
    menu->close();
}

class PasswordCopyTest : public MainWindowTest, public ::testing::WithParamInterface<TCopyWay> {};

TEST_P(PasswordCopyTest, CopiesTheSelectionMarkedSecret)
{
    Open();
    auto* edit = Control<QLineEdit>("EditPasw");
    edit->setFocus();
    Press(Qt::Key_Return);
    const QString password = Password();
    ASSERT_EQ(password.size(), 10);
    edit->setSelection(2, 5);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

    // Every change the field makes carries the marks: none offers the password unmarked first.
    int changes = 0;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, edit, [&] {
        ++changes;
        EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(Mark));
    });
    GetParam().copy(*edit);
    EXPECT_EQ(changes, 1);

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), password.mid(2, 5));
    EXPECT_EQ(copied->data(Mark), QByteArray("secret"));
    EXPECT_EQ(Password(), GetParam().cuts ? password.left(2) + password.mid(7) : password);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PasswordCopyTest,
    ::testing::Values(
        TCopyWay{"CtrlC", [](QLineEdit& edit) { PressKeys(edit, Qt::Key_C, Qt::ControlModifier); }, false},
        TCopyWay{"CtrlInsert", [](QLineEdit& edit) { PressKeys(edit, Qt::Key_Insert, Qt::ControlModifier); },
                 false},
        TCopyWay{"CtrlX", [](QLineEdit& edit) { PressKeys(edit, Qt::Key_X, Qt::ControlModifier); }, true},
        TCopyWay{"ShiftDelete", [](QLineEdit& edit) { PressKeys(edit, Qt::Key_Delete, Qt::ShiftModifier); }, true},
        TCopyWay{"MenuCopy", [](QLineEdit& edit) { PickFromContextMenu(edit, QLineEdit::tr("&Copy")); }, false},
        TCopyWay{"MenuCut", [](QLineEdit& edit) { PickFromContextMenu(edit, QLineEdit::tr("Cu&t")); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys after which a line edit offers its selection the field makes itself, with the line
// edit's own moves: each leaves the text, the cursor and the selection as a line edit's own handling
// does, in left-to-right text and right-to-left text, in a window laid out either way.
TEST(PasswordFieldKeys, MoveAndSelectAsALineEditDoes)
{
    struct TPress {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    const std::vector<std::vector<TPress>> sequences{
        {{Qt::Key_Left, shift}},
        {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}},
        {{Qt::Key_Home, shift}},
        {{Qt::Key_End, shift}},
        {{Qt::Key_Left, control | shift}},
        {{Qt::Key_Right, control | shift}, {Qt::Key_Left, shift}},
        {{Qt::Key_A, control}},
        {{Qt::Key_Home, shift}, {Qt::Key_Backspace, {}}, {Qt::Key_Z, control}},
        {{Qt::Key_Home, shift}, {Qt::Key_Backspace, {}}, {Qt::Key_Z, control}, {Qt::Key_Z, control | shift}},
        {{Qt::Key_K, control}},
        {{Qt::Key_U, control}},
    };
    const QString texts[] = {QStringLiteral("abc def-ghi"), QStringLiteral("אבג דהו-זחט")};
    for (const QString& text : texts) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            for (std::size_t index = 0; index < sequences.size(); ++index) {
                SCOPED_TRACE(text.toStdString() +
                             (direction == Qt::LeftToRight ? ", window left to right, keys "
                                                           : ", window right to left, keys ") +
                             std::to_string(index));
                QLineEdit plain;
                TPasswordEdit field;
                for (QLineEdit* edit : {&plain, static_cast<QLineEdit*>(&field)}) {
                    edit->setLayoutDirection(direction);
                    edit->setText(text);
                    edit->setCursorPosition(5);
                    for (const TPress& press : sequences[index]) QTest::keyClick(edit, press.key, press.modifiers);
                }
                EXPECT_EQ(field.text(), plain.text());
                EXPECT_EQ(field.cursorPosition(), plain.cursorPosition());
                EXPECT_EQ(field.selectionStart(), plain.selectionStart());
                EXPECT_EQ(field.selectedText(), plain.selectedText());
            }
        }
    }
}

}  // namespace
