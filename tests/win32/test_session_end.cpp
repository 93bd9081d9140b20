// A log-off as Wine makes one: the program runs as a process of its own, and `wineboot
// --end-session` asks every window whether the session may end, tells it that it does, and then
// ends every process still there. This test process makes no window, so the log-off passes it by.
// The Restart Manager's request to close is sent to the window the same way it would send it. A
// program killed outright has its changes saved all the same.
// Usage: test_win32_session PASSGEN-EXE [GoogleTest options]
#include "ProgramCopy.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

HWND ChildWithText(HWND parent, const std::wstring& text)
{
    struct TSearch {
        const std::wstring& text;
        HWND found;
    } search{text, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<TSearch*>(data);
            wchar_t caption[256] = L"";
            GetWindowTextW(child, caption, 256);
            if (search.text != caption)
                return TRUE;
            search.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Runs `command` and returns its exit code once it has ended.
DWORD RunToEnd(std::wstring command)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return static_cast<DWORD>(-1);
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, 120000);
    DWORD code = static_cast<DWORD>(-1);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    return code;
}

// A copy of the program started in a folder of its own over the given settings, with the
// auto-copy box then clicked, as a user's change the session's end must keep.
struct TRunningCopy : TProgramCopy {
    HWND window = nullptr;
};

void StartCopy(TRunningCopy& started, const char* name)
{
    started.Prepare(name, "[Checked]\r\nSpinEdit1=17\r\n");
    const DWORD id = started.Launch();
    ASSERT_NE(id, 0u);
    started.window = MainWindowOf(id);
    ASSERT_NE(started.window, nullptr);
    const HWND autoCopy = ChildWithText(started.window, L"Автоматически копировать в буфер обмена");
    ASSERT_NE(autoCopy, nullptr);
    SendMessageW(autoCopy, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(autoCopy, BM_GETCHECK, 0, 0), BST_CHECKED);
}

void ExpectSessionsChangesSaved(const std::filesystem::path& settings)
{
    const std::string saved = ReadFile(settings);
    EXPECT_NE(saved.find("SpinEdit1=17\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("cb_AUtoCopyToClip=1\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Form]\r\nTop="), std::string::npos) << saved;
}

TEST(SessionEnd, ALogOffSavesTheSessionsChanges)
{
    if (!RunsUnderWine())
        GTEST_SKIP() << "only Wine's log-off can be started by a test";
    TRunningCopy started;
    ASSERT_NO_FATAL_FAILURE(StartCopy(started, "session"));

    EXPECT_EQ(RunToEnd(L"wineboot.exe --end-session"), 0u);
    EXPECT_EQ(WaitForSingleObject(started.process, 30000), WAIT_OBJECT_0);
    ExpectSessionsChangesSaved(started.settings);
}

// The Restart Manager's request to close, which an installer makes to replace the program's files
// while the session goes on: the program saves and ends, rather than staying with its close done.
TEST(SessionEnd, TheRestartManagersRequestSavesAndEndsTheProgram)
{
    TRunningCopy started;
    ASSERT_NO_FATAL_FAILURE(StartCopy(started, "restart"));

    EXPECT_TRUE(SendMessageW(started.window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP));
    SendMessageW(started.window, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
    EXPECT_EQ(WaitForSingleObject(started.process, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(started.process, &code);
    EXPECT_EQ(code, 0u);
    ExpectSessionsChangesSaved(started.settings);
}

// The session ends while the message that the settings could not be read waits, before the window
// is shown: the program saves as a close saves (nothing it did not read is written over) and ends,
// going no further with a window that is gone.
TEST(SessionEnd, ASessionEndDuringTheReadFailuresMessageEndsTheProgram)
{
    TProgramCopy started;
    const std::string stored = "[Checked]\r\nSpinEdit1=17\r\n";
    started.Prepare("unread", stored);
    const std::filesystem::path& settings = started.settings;
    // Held with no sharing, the file cannot be read when the program starts.
    HANDLE held = CreateFileW(settings.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const DWORD id = started.Launch();
    ASSERT_NE(id, 0u);
    const bool messageShown = WindowOf(id, L"#32770") != nullptr;
    CloseHandle(held);
    ASSERT_TRUE(messageShown);
    const HWND window = WindowOf(id, L"TfrmMain", false);
    ASSERT_NE(window, nullptr);

    EXPECT_TRUE(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP));
    SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP);
    ASSERT_EQ(WaitForSingleObject(started.process, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(started.process, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ReadFile(settings), stored);
}

// Ended with no close at all, as a crash, a power cut or TerminateProcess ends it, the program has
// saved its changes already, shortly after they were made: the click, and the place the window was
// moved to.
TEST(ProgramKilled, ChangesAreOnDiskBeforeTheProgramIsKilled)
{
    TRunningCopy started;
    ASSERT_NO_FATAL_FAILURE(StartCopy(started, "killed"));
    // As long as a loaded machine may need; each save comes about a second after its change.
    const auto saved = [&](const std::string& line) {
        for (int tries = 0; tries < 200; ++tries) {
            if (ReadFile(started.settings).find(line) != std::string::npos)
                return true;
            Sleep(100);
        }
        return false;
    };
    EXPECT_TRUE(saved("cb_AUtoCopyToClip=1\r\n")) << ReadFile(started.settings);
    ASSERT_TRUE(SetWindowPos(started.window, nullptr, 210, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_TRUE(saved("Top=160\r\nLeft=210\r\n")) << ReadFile(started.settings);

    ASSERT_TRUE(TerminateProcess(started.process, 9));
    EXPECT_EQ(WaitForSingleObject(started.process, 30000), WAIT_OBJECT_0);
    ExpectSessionsChangesSaved(started.settings);
}

}  // namespace

int main(int argc, char* argv[])
{
    return RunProgramTests(argc, argv, "test_win32_session");
}
