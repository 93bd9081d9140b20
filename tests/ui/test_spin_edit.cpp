#include "SpinEdit.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

// The length box on its own, range 3..50, with a neighbour to move focus to.
class SpinEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        spin = new TSpinEdit(&window);
        spin->setRange(3, 50);
        spin->setValue(10);
        neighbour = new QLineEdit(&window);
        layout->addWidget(spin);
        layout->addWidget(neighbour);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        spin->setFocus();
    }

    void Type(const QString& text)
    {
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(spin, Qt::Key_Backspace);
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(spin, c.toLatin1());
            else  // beyond ASCII a key press carries only its text
                QTest::sendKeyEvent(QTest::Click, spin, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    QWidget window;
    TSpinEdit* spin = nullptr;
    QLineEdit* neighbour = nullptr;
};

TEST_F(SpinEditTest, TextReadsAsAWholeNumberBroughtIntoRange)
{
    const QString separator = QLocale().decimalPoint();
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("7"), 7},    {QStringLiteral("3"), 3},
        {QStringLiteral("50"), 50},  {QStringLiteral("99"), 50},
        {QStringLiteral("2"), 3},    {QStringLiteral("-5"), 3},
        {QStringLiteral("+12"), 12}, {QStringLiteral("0"), 3},
        {QStringLiteral("-"), 3},    {QString(), 3},
        {"1" + separator + "5", 3},  {QStringLiteral("99999999999999999999999"), 50},
        {QStringLiteral("+-5"), 3},  {QStringLiteral("5-"), 3},
    };
    for (const auto& [text, value] : cases) {
        Type(text);
        EXPECT_EQ(spin->text(), text);
        EXPECT_EQ(spin->TextValue(), value) << text.toStdString();
    }
}

TEST_F(SpinEditTest, OnlyDigitsSignsAndTheDecimalSeparatorCanBeTyped)
{
    Type(QStringLiteral("1a2 x"));
    EXPECT_EQ(spin->text(), QStringLiteral("12"));
    Type(QStringLiteral("+-") + QLocale().decimalPoint());
    EXPECT_EQ(spin->text(), QStringLiteral("+-") + QLocale().decimalPoint());
}

TEST_F(SpinEditTest, LeavingTheBoxBringsItsTextIntoRange)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("99"), QStringLiteral("50")},
        {QStringLiteral("-5"), QStringLiteral("3")},
        {QStringLiteral("-"), QStringLiteral("3")},
        {QStringLiteral("12"), QStringLiteral("12")},
    };
    for (const auto& [typed, shown] : cases) {
        spin->setFocus();
        Type(typed);
        neighbour->setFocus();
        EXPECT_EQ(spin->text(), shown) << typed.toStdString();
        EXPECT_EQ(spin->value(), shown.toInt()) << typed.toStdString();
    }
}

TEST_F(SpinEditTest, SettingAndSteppingStayInRange)
{
    spin->setValue(70);
    EXPECT_EQ(spin->value(), 50);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->text(), QStringLiteral("50"));
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->value(), 49);

    spin->setValue(-1);
    EXPECT_EQ(spin->value(), 3);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->text(), QStringLiteral("3"));
    spin->stepBy(1);
    EXPECT_EQ(spin->value(), 4);
}

// Up and Down, keys or buttons, step from the number as typed and only then bring it into range.
TEST_F(SpinEditTest, SteppingStartsFromTheTypedNumber)
{
    const auto upButton = [this] { return QPoint(spin->width() - 4, 4); };
    const auto downButton = [this] { return QPoint(spin->width() - 4, spin->height() - 4); };
    const struct {
        QString typed;
        std::function<void()> step;
        QString shown;
    } cases[] = {
        {QStringLiteral("1"), [this] { QTest::keyClick(spin, Qt::Key_Up); }, QStringLiteral("3")},
        {QStringLiteral("99"), [this] { QTest::keyClick(spin, Qt::Key_Down); }, QStringLiteral("50")},
        {QStringLiteral("2"), [this] { QTest::keyClick(spin, Qt::Key_Down); }, QStringLiteral("3")},
        {QStringLiteral("99"), [this] { QTest::keyClick(spin, Qt::Key_Up); }, QStringLiteral("50")},
        {QStringLiteral("10"), [this] { QTest::keyClick(spin, Qt::Key_Down); }, QStringLiteral("9")},
        {QStringLiteral("-"), [this] { QTest::keyClick(spin, Qt::Key_Up); }, QStringLiteral("4")},
        {QStringLiteral("1"), [&] { QTest::mouseClick(spin, Qt::LeftButton, {}, upButton()); },
         QStringLiteral("3")},
        {QStringLiteral("99"), [&] { QTest::mouseClick(spin, Qt::LeftButton, {}, downButton()); },
         QStringLiteral("50")},
    };
    for (const auto& c : cases) {
        spin->setFocus();
        Type(c.typed);
        c.step();
        EXPECT_EQ(spin->text(), c.shown) << c.typed.toStdString();
        EXPECT_EQ(spin->value(), c.shown.toInt()) << c.typed.toStdString();
    }
}

TEST_F(SpinEditTest, ReturnKeepsTheTypedTextAndIsLeftToTheWindow)
{
    Type(QStringLiteral("99"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(spin, &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_EQ(spin->text(), QStringLiteral("99"));
}
