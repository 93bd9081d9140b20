// A new password shown selected, and put on the clipboard when asked: marked secret, and waited
// for or reported when another program holds the clipboard.
#include "WindowsFixture.h"

#include <cstring>
#include <filesystem>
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

TEST_F(MainWindow, GenerateShowsTheWholePasswordSelected)
{
    Open();
    ClearClipboard();
    Click("BitBtn1");
    const std::wstring password = TextOf(Control("EditPasw"));
    EXPECT_EQ(password.size(), 10u);
    DWORD start = 1;
    DWORD end = 0;
    SendMessageW(Control("EditPasw"), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, password.size());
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
    const std::wstring password = TextOf(Control("EditPasw"));
    EXPECT_EQ(password.size(), 10u);
    DWORD start = 1;
    DWORD end = 0;
    SendMessageW(Control("EditPasw"), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, password.size());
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

}  // namespace
