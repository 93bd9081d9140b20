// Copy and Cut in the password field, however the user asks for them, put the password on the
// clipboard with the marks the auto-copy sets.
#include "Shell.h"
#include "frmMain_U.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// Each test opens a real main window over a silent shell, fills the password field by its button,
// and copies or cuts part of it. The clipboard holds known text beforehand, so a copy that did
// nothing shows up as that text. The helpers close the clipboard after each use, because the
// window must be able to open it in between.
class TQuietShell final : public TShell {
public:
    void ShowMessageBox(HWND, const std::wstring&, const std::wstring&, UINT) override {}
    void OpenLink(const std::wstring&) override {}
    bool HighContrast() const override { return false; }
};

std::wstring TextOf(HWND control)
{
    // The extra character is room for the terminator, which GetWindowTextW writes but leaves out
    // of its count; the resize then drops it.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClipboardText()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        // The memory still belongs to the clipboard, so the text is copied out before the unlock
        // and nothing is freed.
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void SetClipboardText(const std::wstring& text)
{
    if (!OpenClipboard(nullptr))
        return;
    // This also drops every format an earlier test left, so old marks can't satisfy the checks.
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        // Once accepted, the memory is the system's; only a refused block is freed here.
        if (!SetClipboardData(CF_UNICODETEXT, memory))
            GlobalFree(memory);
    }
    CloseClipboard();
}

// A key pressed with Ctrl or Shift held, as the edit control reads the keyboard.
void KeyWith(HWND edit, BYTE modifier, UINT key)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit means held down. The message is sent straight to the control, so the state must
    // be set first.
    keys[modifier] |= 0x80;
    SetKeyboardState(keys);
    SendMessageW(edit, WM_KEYDOWN, key, 1);
    // No message loop runs here to make the character: C is the 3rd letter, so 0x03, and X the
    // 24th, so 0x18.
    if (modifier == VK_CONTROL && key == 'C')
        SendMessageW(edit, WM_CHAR, 0x03, 1);  // what TranslateMessage makes of Ctrl+C
    if (modifier == VK_CONTROL && key == 'X')
        SendMessageW(edit, WM_CHAR, 0x18, 1);
    SendMessageW(edit, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    // Clears only the held bit, so the next key doesn't inherit the modifier.
    keys[modifier] &= 0x7F;
    SetKeyboardState(keys);
}

struct TCopyWay {
    const char* name;
    std::function<void(HWND)> copy;
    // True when the selection must also leave the field.
    bool cuts;
};

void PrintTo(const TCopyWay& way, std::ostream* out)
{
    *out << way.name;
}

class PasswordCopy : public ::testing::TestWithParam<TCopyWay> {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_LINK_CLASS};
        InitCommonControlsEx(&controls);
        // The process id and this count give each test its own folder, so no settings carry over.
        static int made = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("passgen-copy-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made));
        std::filesystem::create_directories(folder_);
        window_ = std::make_unique<TfrmMain>(folder_ / "passgen.INI", shell_);
        ShowWindow(window_->Handle(), SW_SHOW);
    }
    void TearDown() override
    {
        window_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Declared before the window, which uses it, and so destroyed after it.
    TQuietShell shell_;
    std::filesystem::path folder_;
    std::unique_ptr<TfrmMain> window_;
};

TEST_P(PasswordCopy, PutsTheSelectionOnTheClipboardMarkedSecret)
{
    HWND edit = window_->Control("EditPasw");
    SendMessageW(window_->Control("BitBtn1"), BM_CLICK, 0, 0);
    const std::wstring password = TextOf(edit);
    ASSERT_EQ(password.size(), 10u);
    SetClipboardText(L"kept");
    SetFocus(edit);
    // The end is exclusive: of 0123456789 this selects 23456, and a cut leaves 01789.
    SendMessageW(edit, EM_SETSEL, 2, 7);

    GetParam().copy(edit);

    EXPECT_EQ(ClipboardText(), password.substr(2, 5));
    for (const wchar_t* format : {L"ExcludeClipboardContentFromMonitorProcessing", L"CanIncludeInClipboardHistory",
                                  L"CanUploadToCloudClipboard"})
        EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(format))) << format;
    EXPECT_EQ(TextOf(edit), GetParam().cuts ? password.substr(0, 2) + password.substr(7) : password);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PasswordCopy,
    ::testing::Values(TCopyWay{"WmCopy", [](HWND edit) { SendMessageW(edit, WM_COPY, 0, 0); }, false},
                      TCopyWay{"CtrlC", [](HWND edit) { KeyWith(edit, VK_CONTROL, 'C'); }, false},
                      TCopyWay{"CtrlInsert", [](HWND edit) { KeyWith(edit, VK_CONTROL, VK_INSERT); }, false},
                      TCopyWay{"WmCut", [](HWND edit) { SendMessageW(edit, WM_CUT, 0, 0); }, true},
                      TCopyWay{"CtrlX", [](HWND edit) { KeyWith(edit, VK_CONTROL, 'X'); }, true},
                      TCopyWay{"ShiftDelete", [](HWND edit) { KeyWith(edit, VK_SHIFT, VK_DELETE); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// With nothing selected nothing is copied: the clipboard keeps what it held.
TEST_F(PasswordCopy, NothingSelectedLeavesTheClipboard)
{
    HWND edit = window_->Control("EditPasw");
    SendMessageW(window_->Control("BitBtn1"), BM_CLICK, 0, 0);
    SetClipboardText(L"kept");
    // Equal ends place the caret and select nothing.
    SendMessageW(edit, EM_SETSEL, 3, 3);

    SendMessageW(edit, WM_COPY, 0, 0);
    SendMessageW(edit, WM_CUT, 0, 0);

    EXPECT_EQ(ClipboardText(), L"kept");
    EXPECT_EQ(TextOf(edit).size(), 10u);
}

}  // namespace
