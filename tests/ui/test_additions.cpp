#include "MainWindowFixture.h"
#include "frmAbout_U.h"

#include <QAccessible>
#include <QLabel>

namespace {

QString StrengthText(const TfrmMain& window)
{
    return window.findChild<QLabel*>(QStringLiteral("LabelStrength"))->text();
}

}  // namespace

TEST_F(MainWindowTest, StrengthFollowsTheLoadedSettings)
{
    struct Case {
        const char* settings;
        const char* shown;
    };
    const Case cases[] = {
        {"[Checked]\nSpinEdit1=3\ncb_Namber=1\ncb_LatinAlf=0\n", "Стойкость: 9 бит (плохой)"},
        {"", "Стойкость: 59 бит (слабый)"},  // the defaults: 10 from digits and both Latin cases
        {"[Checked]\nSpinEdit1=50\ncb_RusAlf=1\ncb_PropRus=1\ncb_StrochRus=1\n", "Стойкость: 310 бит (отличный)"},
        {"[Checked]\nSpinEdit1=50\ncb_RusAlf=1\n", "Стойкость: 269 бит (отличный)"},  // case keys 0: upper only
        {"[Checked]\ncb_Namber=0\ncb_LatinAlf=0\n", "Стойкость: нет символов"},
    };
    for (const Case& c : cases) {
        WriteSettings(c.settings);
        Open();
        EXPECT_EQ(StrengthText(*window), QString::fromUtf8(c.shown)) << c.settings;
        const auto* label = window->findChild<QLabel*>(QStringLiteral("LabelStrength"));
        EXPECT_LE(label->sizeHint().width(), label->width()) << "cut off: " << c.shown;
        window.reset();
    }
}

TEST_F(MainWindowTest, StrengthUpdatesWhenABoxOrTheLengthChanges)
{
    Open();
    ClickBox("cb_LatinAlf");  // digits alone, length 10
    EXPECT_EQ(StrengthText(*window), QStringLiteral("Стойкость: 33 бит (плохой)"));
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("LabelStrength"))->toolTip().contains(QStringLiteral("10")));

    auto* spin = Control<QSpinBox>("SpinEdit1");
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QStringLiteral("99"));  // counted as the button would take it: 50
    EXPECT_EQ(StrengthText(*window), QStringLiteral("Стойкость: 166 бит (отличный)"));
    QTest::keyClick(spin, Qt::Key_Backspace);  // "9"
    EXPECT_EQ(StrengthText(*window), QStringLiteral("Стойкость: 29 бит (плохой)"));
}

TEST_F(MainWindowTest, ScreenReadersGetANameAndRoleForEveryControl)
{
    Open();
    struct Case {
        const char* object;
        QAccessible::Role role;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {"EditPasw", QAccessible::EditableText, "Пароль", ""},
        {"SpinEdit1", QAccessible::SpinBox, "Количество букв", "Не меньше 3 и не больше 50"},
        {"cb_Namber", QAccessible::CheckBox, "Цифры (0...9)", ""},
        {"cb_RusAlf", QAccessible::CheckBox, "Буквы руского алфавита", ""},
        {"cb_AUtoCopyToClip", QAccessible::CheckBox, "Автоматически копировать в буфер обмена",
         "Если выбрано то снижается уровень безопасности"},
        {"BitBtn1", QAccessible::Button, "Генерировать пароль", ""},
        {"Label2", QAccessible::Link, "О программе", ""},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Control<QWidget>(c.object));
        ASSERT_NE(control, nullptr) << c.object;
        EXPECT_EQ(control->role(), c.role) << c.object;
        EXPECT_EQ(control->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.object;
        if (*c.description) {
            EXPECT_EQ(control->text(QAccessible::Description), QString::fromUtf8(c.description)) << c.object;
        }
    }
}

TEST(AboutWindowAccessibility, LinksAreLinksThatCanBePressed)
{
    TRecordingLinkOpener links;
    TfrmAbout about(nullptr, links);
    for (const char* name : {"LabelWWW", "Label2", "LabelMail"}) {
        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(about.findChild<QLabel*>(name));
        ASSERT_NE(link, nullptr) << name;
        EXPECT_EQ(link->role(), QAccessible::Link) << name;
        EXPECT_FALSE(link->text(QAccessible::Name).isEmpty()) << name;
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    EXPECT_EQ(links.opened.size(), 3u);
}
