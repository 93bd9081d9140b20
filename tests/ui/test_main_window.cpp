#include "AppInfo.h"
#include "MainWindowFixture.h"
#include "frmAbout_U.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <vector>

namespace {

// Only digits, with nothing else chosen.
const std::string DigitsOnly = "[Checked]\nSpinEdit1=3\ncb_Namber=1\ncb_LatinAlf=0\ncb_RusAlf=0\n";

bool AllOf(const QString& text, const QString& alphabet)
{
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return alphabet.contains(c); });
}

}  // namespace

TEST_F(MainWindowTest, WithoutSettingsFileTheDefaultsShow)
{
    Open();
    ExpectBoxes({{"cb_Namber", true, true},
                 {"cb_LatinAlf", true, true},
                 {"cb_PropLat", true, true},
                 {"cb_StrochLat", true, true},
                 {"cb_RusAlf", false, true},
                 {"cb_PropRus", false, false},
                 {"cb_StrochRus", false, false},
                 {"cb_AUtoCopyToClip", false, true}});
    EXPECT_EQ(Control<QSpinBox>("SpinEdit1")->value(), 10);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(MainWindowTest, LoadedStateShowsInTheBoxes)
{
    // Both alphabets on: the Russian key comes later and wins; its case keys are both 0, so the
    // rules leave the upper case checked; the Latin upper case is disabled by its own key.
    WriteSettings(
        "[Form]\nTop=123\nLeft=40\n"
        "[Checked]\nSpinEdit1=999\ncb_Namber=0\ncb_LatinAlf=1\ncb_RusAlf=1\ncb_PropRus=0\ncb_StrochRus=0\n"
        "cb_AUtoCopyToClip=1\n[Enabled]\ncb_PropLat=0\ncb_PropRus=1\ncb_StrochRus=1\n");
    Open();
    ExpectBoxes({{"cb_Namber", false, true},
                 {"cb_LatinAlf", false, true},
                 {"cb_PropLat", true, false},
                 {"cb_RusAlf", true, true},
                 {"cb_PropRus", true, true},
                 {"cb_StrochRus", false, true},
                 {"cb_AUtoCopyToClip", true, true}});
    EXPECT_EQ(Control<QSpinBox>("SpinEdit1")->value(), 50);
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(40, 123));
}

TEST_F(MainWindowTest, ClickingAnAlphabetRunsTheWorkedCascade)
{
    Open();
    ClickBox("cb_RusAlf");
    ExpectBoxes({{"cb_LatinAlf", false, true},
                 {"cb_PropLat", true, false},
                 {"cb_StrochLat", true, false},
                 {"cb_RusAlf", true, true},
                 {"cb_PropRus", true, true},
                 {"cb_StrochRus", true, true}});

    ClickBox("cb_PropLat");  // disabled: the click changes nothing
    ExpectBoxes({{"cb_PropLat", true, false}});

    ClickBox("cb_LatinAlf");
    ExpectBoxes({{"cb_LatinAlf", true, true},
                 {"cb_PropLat", true, true},
                 {"cb_RusAlf", false, true},
                 {"cb_PropRus", true, false},
                 {"cb_StrochRus", true, false}});
}

TEST_F(MainWindowTest, UncheckingTheLastCaseChecksTheOtherByClickAndBySpace)
{
    Open();
    ClickBox("cb_PropLat");
    ExpectBoxes({{"cb_PropLat", false, true}, {"cb_StrochLat", true, true}});

    Control("cb_StrochLat")->setFocus();
    Press(Qt::Key_Space);
    ExpectBoxes({{"cb_PropLat", true, true}, {"cb_StrochLat", false, true}});

    ClickBox("cb_RusAlf");
    ClickBox("cb_StrochRus");  // its own rule runs on click alone
    ExpectBoxes({{"cb_PropRus", true, true}, {"cb_StrochRus", false, true}});
    ClickBox("cb_PropRus");
    ExpectBoxes({{"cb_PropRus", false, true}, {"cb_StrochRus", true, true}});
}

TEST_F(MainWindowTest, FocusLeavingACheckedAlphabetChecksBothItsCases)
{
    Open();
    ClickBox("cb_PropLat");
    ASSERT_FALSE(Control("cb_PropLat")->isChecked());

    Control("cb_LatinAlf")->setFocus();
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Control("cb_PropLat"));
    ExpectBoxes({{"cb_LatinAlf", true, true}, {"cb_PropLat", true, true}, {"cb_StrochLat", true, true}});
}

TEST_F(MainWindowTest, FocusLeavingAnUncheckedAlphabetKeepsItsCasesAndDisablesThem)
{
    WriteSettings("[Checked]\ncb_LatinAlf=0\n[Enabled]\ncb_PropLat=1\ncb_StrochLat=1\n");
    Open();
    ExpectBoxes({{"cb_PropLat", true, true}});  // as the file says, until the Latin rule runs

    Control("cb_LatinAlf")->setFocus();
    Press(Qt::Key_Tab);
    ExpectBoxes({{"cb_PropLat", true, false}, {"cb_StrochLat", true, false}});
    EXPECT_EQ(QApplication::focusWidget(), Control("cb_RusAlf"));  // disabled boxes are skipped
}

TEST_F(MainWindowTest, ButtonWithOnlyDigitsGivesDigitsSelectedAndLeavesTheClipboard)
{
    WriteSettings(DigitsOnly);
    Open();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::mouseClick(Control<QPushButton>("BitBtn1"), Qt::LeftButton);

    const auto* edit = Control<QLineEdit>("EditPasw");
    EXPECT_EQ(edit->text().size(), 3);
    EXPECT_TRUE(AllOf(edit->text(), QStringLiteral("0123456789"))) << edit->text().toStdString();
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(MainWindowTest, NoGroupChosenWarnsAndChangesNothing)
{
    WriteSettings("[Checked]\ncb_Namber=0\ncb_LatinAlf=0\ncb_RusAlf=0\ncb_AUtoCopyToClip=1\n");
    Open();
    Control<QLineEdit>("EditPasw")->setText(QStringLiteral("before"));
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

    QTest::mouseClick(Control<QPushButton>("BitBtn1"), Qt::LeftButton);

    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_TRUE(reporter.reports[0].warning);
    EXPECT_EQ(reporter.reports[0].caption, "ОШИБКА");
    EXPECT_EQ(reporter.reports[0].text, "Необходимо выбрать хотябы один параметр генерации пароля!");
    EXPECT_EQ(Password(), QStringLiteral("before"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

// Enter pressed while the length box still holds what was typed: the typed text decides.
struct TTypedLength {
    const char* typed;  // "." stands for the locale's decimal separator
    int length;
};

void PrintTo(const TTypedLength& param, std::ostream* out)
{
    *out << '"' << param.typed << "\" gives " << param.length;
}

class TypedLengthTest : public MainWindowTest, public ::testing::WithParamInterface<TTypedLength> {};

TEST_P(TypedLengthTest, EnterInTheLengthBoxUsesTheTypedText)
{
    Open();
    const QString typed = QString::fromLatin1(GetParam().typed).replace(u'.', QLocale().decimalPoint());
    auto* spin = Control<QSpinBox>("SpinEdit1");
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, typed);
    ASSERT_EQ(spin->text(), typed);
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(Password().size(), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(Lengths, TypedLengthTest,
                         ::testing::Values(TTypedLength{"99", 50}, TTypedLength{"-5", 3}, TTypedLength{"7", 7},
                                           TTypedLength{"1.5", 3}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(MainWindowTest, TypedLengthThenAMouseClickOnTheButton)
{
    Open();
    auto* spin = Control<QSpinBox>("SpinEdit1");
    QTest::mouseClick(spin->findChild<QLineEdit*>(), Qt::LeftButton);
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QStringLiteral("70"));
    QTest::mouseClick(Control<QPushButton>("BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(spin->text(), QStringLiteral("50"));
    EXPECT_EQ(Password().size(), 50);
}

TEST_F(MainWindowTest, EnterOnAnyControlPressesTheButton)
{
    Open();
    for (const char* name : {"EditPasw", "cb_LatinAlf", "cb_Namber", "BitBtn1"}) {
        Control<QWidget>(name)->setFocus();
        Control<QLineEdit>("EditPasw")->clear();
        Press(Qt::Key_Return);
        EXPECT_EQ(Password().size(), 10) << name;
    }
}

TEST_F(MainWindowTest, EachPressReplacesThePasswordAndAutoCopyPutsItOnTheClipboard)
{
    WriteSettings("[Checked]\ncb_AUtoCopyToClip=1\n");
    Open();
    auto* edit = Control<QLineEdit>("EditPasw");
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("typed by the user"));

    Press(Qt::Key_Return);
    const QString first = Password();
    EXPECT_EQ(first.size(), 10);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), first);
    // Marked as a secret, so clipboard managers and histories leave it out.
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));

    QTest::mouseClick(Control<QPushButton>("BitBtn1"), Qt::LeftButton);
    EXPECT_NE(Password(), first);
    EXPECT_EQ(edit->selectedText(), Password());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Password());
}

TEST_F(MainWindowTest, WithoutAStrongRandomSourceNoPasswordIsEverMade)
{
    Open([]() -> std::unique_ptr<TRandomSource> { throw TRandomSourceError("no entropy"); });
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_FALSE(reporter.reports[0].warning);

    Control<QWidget>("cb_Namber")->setFocus();
    Press(Qt::Key_Return);
    QTest::mouseClick(Control<QPushButton>("BitBtn1"), Qt::LeftButton);
    EXPECT_TRUE(Password().isEmpty());
}

TEST_F(MainWindowTest, EscapeDoesNotClose)
{
    Open();
    Press(Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(std::filesystem::exists(settingsFile));
}

TEST_F(MainWindowTest, ClosingWritesTheSettingsFile)
{
    Open();
    ClickBox("cb_RusAlf");
    auto* spin = Control<QSpinBox>("SpinEdit1");
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QStringLiteral("99"));  // still typed when the window closes
    // The user moves the window once the window system has placed it.
    QTest::qWait(static_cast<int>(TMainForm::SettleDelay.count()) + 100);
    window->move(210, 160);
    ASSERT_TRUE(window->close());

    const std::string text = ReadSettings();
    EXPECT_NE(text.find("SpinEdit1=50"), std::string::npos) << text;
    EXPECT_NE(text.find("cb_RusAlf=1"), std::string::npos) << text;
    EXPECT_NE(text.find("Top=160"), std::string::npos) << text;
    EXPECT_NE(text.find("Left=210"), std::string::npos) << text;
    EXPECT_TRUE(reporter.reports.empty());
}

// The window's events reach the logic's saves without a close: a click, and the place the window
// was moved to, are in the file shortly after.
TEST_F(MainWindowTest, AChangeIsSavedSoonWithoutAClose)
{
    Open();
    const auto saved = [this](const std::string& line) {
        return QTest::qWaitFor([&] { return ReadSettings().find(line) != std::string::npos; }, 10000);
    };
    ClickBox("cb_RusAlf");
    EXPECT_TRUE(saved("cb_RusAlf=1\r\n")) << ReadSettings();
    window->move(210, 160);
    EXPECT_TRUE(saved("Top=160\r\nLeft=210\r\n")) << ReadSettings();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(reporter.reports.empty());
}

// A stored place with the title bar on a screen is used to the pixel; one where nobody could see
// the window puts it on the primary screen instead. Either way the window was never moved by the
// user, and the place read is saved as it was.
TEST_F(MainWindowTest, TheWindowOpensWhereItWasUnlessThatCannotBeSeen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* stored;
        bool kept;
        QPoint where;
    };
    const Case cases[] = {
        {"[Form]\nTop=120\nLeft=230\n", true, {230, 120}},
        {"[Form]\nTop=-100000\nLeft=50\n", false, {}},
        {"[Form]\nTop=50\nLeft=-2147483648\n", false, {}},
    };
    for (const Case& c : cases) {
        WriteSettings(c.stored);
        Open();
        const QRect frame = window->frameGeometry();
        if (c.kept)
            EXPECT_EQ(frame.topLeft(), c.where) << c.stored;
        else
            EXPECT_TRUE(available.contains(frame)) << c.stored;
        ASSERT_TRUE(window->close());
        EXPECT_EQ(ReadSettings().rfind(c.stored, 0), 0u) << ReadSettings();
        window.reset();
        std::filesystem::remove(settingsFile);
    }
}

// On Wayland the desktop file name is the window's app id, by which desktops find the installed
// entry: the one the package names by the build's app id.
TEST(ProgramSetup, NamesTheDesktopEntryByTheAppId)
{
    EXPECT_EQ(QGuiApplication::desktopFileName(), QString::fromUtf8(AppInfo::AppId));
}

TEST(PlatformKnowsWindowPositions, AllButWayland)
{
    EXPECT_TRUE(PlatformKnowsWindowPositions(QStringLiteral("xcb")));
    EXPECT_TRUE(PlatformKnowsWindowPositions(QStringLiteral("offscreen")));
    EXPECT_TRUE(PlatformKnowsWindowPositions(QStringLiteral("windows")));
    EXPECT_FALSE(PlatformKnowsWindowPositions(QStringLiteral("wayland")));
    EXPECT_FALSE(PlatformKnowsWindowPositions(QStringLiteral("wayland-egl")));
}

// Every way of closing runs the save once: the window system's close request, then the window's
// own close. A file without write permission is read-only even for root, and keeps its bytes.
TEST_F(MainWindowTest, AReadOnlySettingsFileIsReportedOnceAndTheWindowStillCloses)
{
    const std::string old = "[Form]\nTop=50\n";
    WriteSettings(old);
    std::filesystem::permissions(settingsFile, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
    Open();
    window->windowHandle()->close();
    EXPECT_FALSE(window->isVisible());
    window->close();

    ASSERT_EQ(reporter.reports.size(), 1u);
    const std::string firstLines = "#203 Невозможно сохранить файл конфигурации!  \n" + settingsFile.string();
    EXPECT_EQ(reporter.reports[0].text.rfind(firstLines, 0), 0u) << reporter.reports[0].text;
    EXPECT_EQ(ReadSettings(), old);
}

// Runs `act` once the About window is up. The click that opens it returns only after it has closed,
// so the test acts from a timer; if `act` leaves the window open, it is closed so the test ends.
void WhenAboutWindowOpens(QObject* context, std::function<void()> act)
{
    auto* poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act = std::move(act)] {
        if (!frmAbout || !frmAbout->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act();
        if (frmAbout)
            frmAbout->done(QDialog::Rejected);
    });
    poll->start(10);
}

// Label2 opens a fresh About window each time, modal over the main window, and its links reach
// the desktop through the main window's link opener.
TEST_F(MainWindowTest, AboutLinkOpensAFreshModalAboutWindow)
{
    Open();
    std::vector<TfrmAbout*> opened;
    for (int opening = 0; opening < 2; ++opening) {
        bool closedByEnter = false;
        bool freed = false;
        WhenAboutWindowOpens(window.get(), [&] {
            opened.push_back(frmAbout);
            QObject::connect(frmAbout, &QObject::destroyed, [&freed] { freed = true; });
            ASSERT_TRUE(QTest::qWaitForWindowActive(frmAbout));
            EXPECT_EQ(QApplication::activeModalWidget(), frmAbout);
            EXPECT_EQ(frmAbout->parentWidget(), window.get());
            EXPECT_EQ(frmAbout->windowTitle(), QStringLiteral("О программе"));
            EXPECT_EQ(frmAbout->findChild<QLabel*>("Label4")->text(), QStringLiteral("Генератор паролей 1.0.0"));
            EXPECT_TRUE(frmAbout->findChild<QTextEdit*>("Memo2")->toPlainText().startsWith(
                QStringLiteral("Программа генерирует случайную последовательность \n")));

            QLabel* mail = frmAbout->findChild<QLabel*>("LabelMail");
            QTest::mouseClick(mail, Qt::LeftButton, {}, mail->rect().center());
            ASSERT_TRUE(frmAbout->isVisible());
            QTest::keyClick(frmAbout, Qt::Key_Return);
            closedByEnter = !frmAbout->isVisible();
        });
        QTest::mouseClick(Control<QLabel>("Label2"), Qt::LeftButton, {}, QPoint(10, 6));
        ASSERT_EQ(opened.size(), std::size_t(opening + 1)) << "the About window did not open";
        EXPECT_TRUE(closedByEnter);
        EXPECT_TRUE(freed) << "the About window is freed once closed";
        EXPECT_EQ(frmAbout, nullptr);
    }
    ASSERT_EQ(links.opened.size(), 2u);
    EXPECT_TRUE(links.opened[0].toString().startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive));

    QTest::keyClick(Control<QCheckBox>("cb_Namber"), Qt::Key_Return);
    EXPECT_EQ(Password().size(), 10);
}

// The window opens with the first control of its tab order focused and, once another window has
// had the activation, gets back the control that had the focus: after another program, after the
// About window.
TEST_F(MainWindowTest, FocusStartsOnThePasswordAndComesBackWithTheWindow)
{
    Open();
    EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("EditPasw"));

    Control<QWidget>("cb_Namber")->setFocus();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("cb_Namber"));

    Control<QWidget>("cb_AUtoCopyToClip")->setFocus();
    WhenAboutWindowOpens(window.get(), [] { QTest::keyClick(frmAbout, Qt::Key_Escape); });
    QTest::mouseClick(Control<QLabel>("Label2"), Qt::LeftButton, {}, QPoint(10, 6));
    window->activateWindow();  // as a desktop's window manager does when a dialog closes
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>("cb_AUtoCopyToClip"));
}
