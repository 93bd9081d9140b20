// A new password shown selected, and put on the clipboard when asked: marked secret, and waited
// for or reported when another program holds the clipboard. Copied from its field by the user, it
// is marked as well.
#include "WindowsFixture.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

std::wstring Clipboard()
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void ClearClipboard()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

void SetClipboard(const std::wstring& text)
{
    if (!OpenClipboard(nullptr))
        return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_UNICODETEXT, memory))
            GlobalFree(memory);
    }
    CloseClipboard();
}

// Another process that has the clipboard open (tests/win32/hold_clipboard.cpp) from the moment this
// is made until it is released or `milliseconds` have passed.
class TClipboardHolder {
public:
    explicit TClipboardHolder(DWORD milliseconds)
    {
        static int serial = 0;
        const std::wstring name =
            L"passgen-test-clipboard-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
        held_ = CreateEventW(nullptr, TRUE, FALSE, (name + L"-held").c_str());
        release_ = CreateEventW(nullptr, TRUE, FALSE, (name + L"-release").c_str());
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const std::filesystem::path program = std::filesystem::path(self).parent_path() / L"hold_clipboard.exe";
        std::wstring command = L"\"" + program.wstring() + L"\" " + name + L"-held " + name + L"-release " +
                               std::to_wstring(milliseconds);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                            nullptr, &startup, &process))
            return;
        CloseHandle(process.hThread);
        process_ = process.hProcess;
        const HANDLE either[] = {held_, process_};
        holding_ = WaitForMultipleObjects(2, either, FALSE, 30000) == WAIT_OBJECT_0;
    }
    ~TClipboardHolder()
    {
        Release();
        CloseHandle(held_);
        CloseHandle(release_);
    }
    TClipboardHolder(const TClipboardHolder&) = delete;
    TClipboardHolder& operator=(const TClipboardHolder&) = delete;

    bool Holding() const { return holding_; }
    // Lets go of the clipboard and waits until the holder has ended.
    void Release()
    {
        SetEvent(release_);
        if (process_) {
            WaitForSingleObject(process_, 30000);
            CloseHandle(process_);
            process_ = nullptr;
        }
    }

private:
    HANDLE held_ = nullptr;
    HANDLE release_ = nullptr;
    HANDLE process_ = nullptr;
    bool holding_ = false;
};

// The field holds a password of the default length, all of it selected.
void ExpectWholePasswordSelected(HWND field)
{
    const std::wstring password = TextOf(field);
    EXPECT_EQ(password.size(), 10u);
    DWORD start = 1;
    DWORD end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, password.size());
}

TEST_F(MainWindow, GenerateShowsTheWholePasswordSelected)
{
    Open();
    ClearClipboard();
    Click("BitBtn1");
    ExpectWholePasswordSelected(Control("EditPasw"));
    EXPECT_EQ(Clipboard(), L"");  // auto-copy is off
}

TEST_F(MainWindow, AutoCopyPutsThePasswordOnTheClipboardMarkedSecret)
{
    Open();
    Click("cb_AUtoCopyToClip");
    Click("BitBtn1");
    EXPECT_EQ(Clipboard(), TextOf(Control("EditPasw")));
    for (const wchar_t* format : {L"ExcludeClipboardContentFromMonitorProcessing", L"CanIncludeInClipboardHistory",
                                  L"CanUploadToCloudClipboard"})
        EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(format))) << format;
}

// A clipboard another program keeps open throughout is left as it was, and the user is told; the
// password stays in its field, selected.
TEST_F(MainWindow, AutoCopyToAClipboardHeldThroughoutIsReportedAndChangesNothing)
{
    Open();
    Click("cb_AUtoCopyToClip");
    SetClipboard(L"kept");
    TClipboardHolder holder(60000);
    ASSERT_TRUE(holder.Holding());
    Click("BitBtn1");
    holder.Release();

    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_EQ(shell_.messages[0].text,
              L"Пароль не скопирован в буфер обмена: его занимает другая программа. Пароль "
              L"показан в поле, его можно скопировать вручную.");
    EXPECT_EQ(shell_.messages[0].caption, frmMain_U_Form::Form.title);
    EXPECT_EQ(shell_.messages[0].type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(Clipboard(), L"kept");
    ExpectWholePasswordSelected(Control("EditPasw"));
}

// A clipboard held for a moment is waited for.
TEST_F(MainWindow, AutoCopyWaitsForAClipboardHeldBriefly)
{
    Open();
    Click("cb_AUtoCopyToClip");
    SetClipboard(L"kept");
    TClipboardHolder holder(400);
    ASSERT_TRUE(holder.Holding());
    Click("BitBtn1");
    EXPECT_TRUE(shell_.messages.empty());
    EXPECT_EQ(Clipboard(), TextOf(Control("EditPasw")));
}

// A key pressed with Ctrl or Shift held, as the edit control reads the keyboard; for Ctrl+C and
// Ctrl+X also the character TranslateMessage makes of it.
void KeyWith(HWND edit, BYTE modifier, UINT key)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[modifier] |= 0x80;
    SetKeyboardState(keys);
    SendMessageW(edit, WM_KEYDOWN, key, 1);
    if (modifier == VK_CONTROL && (key == 'C' || key == 'X'))
        SendMessageW(edit, WM_CHAR, key - 'A' + 1, 1);
    SendMessageW(edit, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    keys[modifier] &= 0x7F;
    SetKeyboardState(keys);
}

// Copy and Cut in the password field, by its messages (which its context menu sends) and by keys:
// the selection goes to the clipboard with the marks the auto-copy sets.
TEST_F(MainWindow, CopyAndCutFromThePasswordFieldAreMarkedSecret)
{
    struct TWay {
        const char* name;
        std::function<void(HWND)> copy;
        bool cuts;
    };
    const TWay ways[] = {
        {"WM_COPY", [](HWND edit) { SendMessageW(edit, WM_COPY, 0, 0); }, false},
        {"Ctrl+C", [](HWND edit) { KeyWith(edit, VK_CONTROL, 'C'); }, false},
        {"Ctrl+Insert", [](HWND edit) { KeyWith(edit, VK_CONTROL, VK_INSERT); }, false},
        {"WM_CUT", [](HWND edit) { SendMessageW(edit, WM_CUT, 0, 0); }, true},
        {"Ctrl+X", [](HWND edit) { KeyWith(edit, VK_CONTROL, 'X'); }, true},
        {"Shift+Delete", [](HWND edit) { KeyWith(edit, VK_SHIFT, VK_DELETE); }, true},
    };
    Open();
    HWND edit = Control("EditPasw");
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.name);
        Click("BitBtn1");
        const std::wstring password = TextOf(edit);
        ASSERT_EQ(password.size(), 10u);
        SetClipboard(L"kept");
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 2, 7);

        way.copy(edit);

        EXPECT_EQ(Clipboard(), password.substr(2, 5));
        for (const wchar_t* format : {L"ExcludeClipboardContentFromMonitorProcessing",
                                      L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"})
            EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormatW(format))) << format;
        EXPECT_EQ(TextOf(edit), way.cuts ? password.substr(0, 2) + password.substr(7) : password);
    }
}

// With nothing selected nothing is copied: the clipboard keeps what it held.
TEST_F(MainWindow, CopyWithNothingSelectedLeavesTheClipboard)
{
    Open();
    HWND edit = Control("EditPasw");
    Click("BitBtn1");
    SetClipboard(L"kept");
    SendMessageW(edit, EM_SETSEL, 3, 3);

    SendMessageW(edit, WM_COPY, 0, 0);
    SendMessageW(edit, WM_CUT, 0, 0);

    EXPECT_EQ(Clipboard(), L"kept");
    EXPECT_EQ(TextOf(edit).size(), 10u);
}

}  // namespace
