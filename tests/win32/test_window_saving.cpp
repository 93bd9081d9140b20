// The settings saved when the window closes or the session ends, once.
#include "WindowsFixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(MainWindow, ClosingSavesTheSettingsOnce)
{
    Open();
    Click("cb_AUtoCopyToClip");
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(Handle()));
    const std::string text = ReadFile(settings_);
    EXPECT_NE(text.find("cb_AUtoCopyToClip=1"), std::string::npos) << text;
    MSG quit;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Log-off and shutdown: every window is asked whether the session may end, then told that it
// does, and the process may be ended right after. The session's changes are saved then, once.
TEST_F(MainWindow, EndingTheSessionSavesAsClosingDoes)
{
    const std::string stored =
        "[Form]\r\nTop=120\r\nLeft=140\r\n[Checked]\r\nSpinEdit1=17\r\ncb_Namber=1\r\ncb_LatinAlf=1\r\n"
        "cb_PropLat=1\r\ncb_StrochLat=1\r\ncb_RusAlf=0\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n"
        "cb_AUtoCopyToClip=0\r\n[Enabled]\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n";
    std::string saved = stored;
    saved.replace(saved.find("cb_AUtoCopyToClip=0"), 19, "cb_AUtoCopyToClip=1");
    WriteSettings(stored);
    Open();
    Click("cb_AUtoCopyToClip");

    EXPECT_EQ(SendMessageW(Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    EXPECT_EQ(ReadFile(settings_), stored);
    // Another program refused: the session goes on.
    SendMessageW(Handle(), WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_EQ(ReadFile(settings_), stored);
    SendMessageW(Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(ReadFile(settings_), saved);

    // Had the process lived on, its close would not save a second time.
    Click("cb_Namber");
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(Handle()));
    EXPECT_EQ(ReadFile(settings_), saved);
    EXPECT_TRUE(shell_.messages.empty());
}

// The place saved is the user's only once the user has moved the window: a window put whole on the
// screen saves the place it read, one moved saves where it went.
TEST_F(MainWindow, ThePlaceSavedIsTheUsersOnlyOnceTheUserMovedTheWindow)
{
    struct TCase {
        const char* name;
        bool moved;
        std::string saved;
    };
    const TCase cases[] = {
        {"put whole, never moved", false, "[Form]\r\nTop=-100000\r\nLeft=50\r\n"},
        {"moved by the user", true, "[Form]\r\nTop=210\r\nLeft=230\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings("[Form]\r\nTop=-100000\r\nLeft=50\r\n");
        Open();
        if (c.moved) {
            // A user moves the window once the window system has placed it.
            const ULONGLONG settled = GetTickCount64() + TMainForm::SettleDelay.count() + 200;
            while (GetTickCount64() < settled) {
                Pump(Handle());
                Sleep(20);
            }
            SetWindowPos(Handle(), nullptr, 230, 210, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        SendMessageW(Handle(), WM_CLOSE, 0, 0);
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        EXPECT_EQ(ReadFile(settings_).rfind(c.saved, 0), 0u) << ReadFile(settings_);
    }
}

}  // namespace
