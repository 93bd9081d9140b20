// Choosing the character groups and making a password: the defaults, the interlock, and what stops
// a password being made.
#include "WindowPictures.h"
#include "WindowsFixture.h"

#include <memory>
#include <utility>

namespace {

// Without a settings file: digits and both Latin cases, the Russian case boxes disabled.
TEST_F(MainWindow, OpensWithTheDefaultSettingsWhenThereIsNoFile)
{
    Open();
    EXPECT_TRUE(Checked(Control("cb_Namber")));
    EXPECT_TRUE(Checked(Control("cb_LatinAlf")));
    EXPECT_TRUE(Checked(Control("cb_PropLat")));
    EXPECT_FALSE(Checked(Control("cb_RusAlf")));
    EXPECT_FALSE(IsWindowEnabled(Control("cb_PropRus")));
    EXPECT_EQ(TextOf(Control("SpinEdit1")), L"10");
    EXPECT_TRUE(shell_.messages.empty());
}

// A click asks the logic, which decides; the box shows its answer once, without echoing it back.
TEST_F(MainWindow, ClickingAnAlphabetRunsTheInterlockOnce)
{
    Open();
    Click("cb_RusAlf");
    EXPECT_TRUE(Checked(Control("cb_RusAlf")));
    EXPECT_FALSE(Checked(Control("cb_LatinAlf")));
    EXPECT_FALSE(IsWindowEnabled(Control("cb_PropLat")));
    EXPECT_TRUE(IsWindowEnabled(Control("cb_PropRus")));
    EXPECT_TRUE(Checked(Control("cb_PropRus")));
    EXPECT_TRUE(Checked(Control("cb_StrochRus")));

    Click("cb_Namber");
    EXPECT_FALSE(Checked(Control("cb_Namber")));
}

TEST_F(MainWindow, NoGroupChosenWarnsAndKeepsThePassword)
{
    Open();
    Click("BitBtn1");
    const std::wstring before = TextOf(Control("EditPasw"));
    Click("cb_Namber");
    Click("cb_LatinAlf");
    Click("BitBtn1");
    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_EQ(shell_.messages[0].caption, L"ОШИБКА");
    EXPECT_EQ(shell_.messages[0].text, L"Необходимо выбрать хотябы один параметр генерации пароля!");
    EXPECT_EQ(shell_.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(TextOf(Control("EditPasw")), before);
}

// Without a strong random source no password is ever made: a plain message under the window's
// title says so, and the button stays disabled, with its greyed picture.
TEST_F(MainWindow, NoRandomSourceDisablesGenerating)
{
    Open([]() -> std::unique_ptr<TRandomSource> { throw TRandomSourceError("no generator here"); });
    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_EQ(shell_.messages[0].caption, frmMain_U_Form::Form.title);
    EXPECT_EQ(shell_.messages[0].type, static_cast<UINT>(MB_OK));
    HWND button = Control("BitBtn1");
    EXPECT_FALSE(IsWindowEnabled(button));
    const auto shown = reinterpret_cast<HICON>(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0));
    const int size = window_->Scale(16);
    for (const auto& [name, same] : {std::pair{L"GENERATE_DISABLED", true}, std::pair{L"GENERATE", false}}) {
        HICON picture = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, 0));
        EXPECT_EQ(PixelsOf(shown) == PixelsOf(picture), same) << name;
        DestroyIcon(picture);
    }
    Focus("EditPasw");
    Key(Handle(), VK_RETURN);
    EXPECT_EQ(TextOf(Control("EditPasw")), L"");
}

}  // namespace
