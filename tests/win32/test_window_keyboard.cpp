// The main window from the keyboard: the length box, Tab, Space, Escape, and where the focus goes.
#include "WideText.h"
#include "WindowsFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

TEST_F(MainWindow, SpaceTogglesTheFocusedBox)
{
    Open();
    Focus("cb_Namber");
    Key(Handle(), VK_SPACE);
    EXPECT_FALSE(Checked(Control("cb_Namber")));
    Key(Handle(), VK_SPACE);
    EXPECT_TRUE(Checked(Control("cb_Namber")));
}

// Enter presses the default button from the length box, which keeps the text as typed.
TEST_F(MainWindow, EnterInTheLengthBoxUsesTheTypedText)
{
    Open();
    const struct {
        const wchar_t* typed;
        std::size_t length;
    } cases[] = {{L"99", 50}, {L"-5", 3}, {L"4", 4}, {L"", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length);
        Focus("SpinEdit1");
        SetWindowTextW(Control("SpinEdit1"), L"");
        Type(Handle(), c.typed);
        Key(Handle(), VK_RETURN);
        EXPECT_EQ(TextOf(Control("EditPasw")).size(), c.length);
        EXPECT_EQ(TextOf(Control("SpinEdit1")), c.typed);
        EXPECT_EQ(FocusedName(), "SpinEdit1");
    }
}

TEST_F(MainWindow, LengthBoxRefusesLettersAndStepsWithinTheRange)
{
    Open();
    Focus("SpinEdit1");
    SetWindowTextW(Control("SpinEdit1"), L"");
    Type(Handle(), L"4a7x");
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"47");
    Key(Handle(), VK_UP);
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"48");
    for (int i = 0; i < 5; ++i) Key(Handle(), VK_UP);
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"50");
    SetWindowTextW(Control("SpinEdit1"), L"4");
    Key(Handle(), VK_DOWN);
    Key(Handle(), VK_DOWN);
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"3");
}

// Up and Down, keys or buttons, step from the number as typed and only then bring it into range.
TEST_F(MainWindow, SteppingTheLengthStartsFromTheTypedNumber)
{
    Open();
    const auto arrow = [this](bool up) {
        HWND arrows = window_->UpDown("SpinEdit1");
        RECT r;
        GetClientRect(arrows, &r);
        const LPARAM at = MAKELPARAM(r.right / 2, up ? r.bottom / 4 : r.bottom * 3 / 4);
        SendMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(arrows, WM_LBUTTONUP, 0, at);
        Pump(Handle());
    };
    const struct {
        const wchar_t* typed;
        std::function<void()> step;
        const wchar_t* shown;
    } cases[] = {
        {L"1", [this] { Key(Handle(), VK_UP); }, L"3"},
        {L"99", [this] { Key(Handle(), VK_DOWN); }, L"50"},
        {L"2", [this] { Key(Handle(), VK_DOWN); }, L"3"},
        {L"10", [this] { Key(Handle(), VK_DOWN); }, L"9"},
        {L"", [this] { Key(Handle(), VK_UP); }, L"4"},
        {L"1", [&] { arrow(true); }, L"3"},
        {L"99", [&] { arrow(false); }, L"50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "typed " << Utf8(c.typed));
        Focus("SpinEdit1");
        SetWindowTextW(Control("SpinEdit1"), L"");
        Type(Handle(), c.typed);
        c.step();
        EXPECT_EQ(TextOf(Control("SpinEdit1")), c.shown);
    }
}

TEST_F(MainWindow, LeavingTheLengthBoxBringsItsTextIntoRange)
{
    Open();
    Focus("SpinEdit1");
    SetWindowTextW(Control("SpinEdit1"), L"70");
    Focus("BitBtn1");
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"50");
    Click("BitBtn1");
    EXPECT_EQ(TextOf(Control("EditPasw")).size(), 50u);
}

// Tab follows the .ui's tab order and skips disabled boxes.
TEST_F(MainWindow, TabFollowsTheDesignedOrder)
{
    Open();
    Focus("EditPasw");
    std::vector<std::string> visited{FocusedName()};
    for (int i = 0; i < 9; ++i) {
        Key(Handle(), VK_TAB);
        visited.push_back(FocusedName());
    }
    const std::vector<std::string> expected{"EditPasw",     "SpinEdit1", "cb_LatinAlf", "cb_PropLat",
                                            "cb_StrochLat", "cb_RusAlf", "cb_Namber",   "cb_AUtoCopyToClip",
                                            "BitBtn1",      "EditPasw"};
    EXPECT_EQ(visited, expected);
}

// The window opens with the first control of its tab order focused and, once another program has
// had the activation, gets back the control that had the focus.
TEST_F(MainWindow, FocusStartsOnThePasswordFieldAndComesBackWithTheWindow)
{
    Open();
    EXPECT_EQ(FocusedName(), "EditPasw");

    Focus("cb_Namber");
    AwayAndBack(Handle());
    EXPECT_EQ(FocusedName(), "cb_Namber");
}

TEST_F(MainWindow, EscapeClosesNothing)
{
    Open();
    Focus("cb_Namber");
    Key(Handle(), VK_ESCAPE);
    EXPECT_TRUE(IsWindow(Handle()));
    EXPECT_TRUE(IsWindowVisible(Handle()));
}

// Focus leaving a box for another control runs its exit rule; leaving the window does not.
TEST_F(MainWindow, LeavingABoxWithinTheWindowRunsItsExitRule)
{
    WriteSettings("[Enabled]\r\ncb_PropLat=0\r\n");
    Open();
    ASSERT_FALSE(IsWindowEnabled(Control("cb_PropLat")));

    Focus("cb_LatinAlf");
    HWND elsewhere =
        CreateWindowExW(0, WC_EDITW, L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(elsewhere);
    SetFocus(elsewhere);
    Pump(Handle());
    EXPECT_FALSE(IsWindowEnabled(Control("cb_PropLat")));
    DestroyWindow(elsewhere);

    SetForegroundWindow(Handle());
    Focus("cb_LatinAlf");
    Focus("cb_Namber");
    EXPECT_TRUE(IsWindowEnabled(Control("cb_PropLat")));
}

}  // namespace
