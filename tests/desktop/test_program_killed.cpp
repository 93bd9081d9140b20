// The Linux program on an X server of its own, changed as a user changes it (keys typed into its
// window), then ended without any close: killed, or its X server gone, as when a session crashes or
// ends its display first. The change is in the settings file all the same.
#include "ProgramOnDesktop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace desktop;

// What ends the program: a kill of its own, or its X server going away.
enum class TKilled { Program, XServer };

class ProgramKilledTest : public ::testing::TestWithParam<TKilled> {
protected:
    void SetUp() override
    {
        const std::string missing = MissingTools({"Xvfb", "xdotool"});
        ASSERT_EQ(missing, "") << "not installed: scripts/deps.sh installs it";
        ASSERT_FALSE(folder_.Path().empty()) << "no folder for the program in /tmp";
        std::filesystem::create_directory(folder_ / "home");
        session_.emplace(TWindowManager::None);
        ASSERT_EQ(session_->Failure(), "");
    }

    // The program, with its settings file beside it, as a portable copy keeps it.
    void StartProgram()
    {
        std::ofstream(Settings(), std::ios::binary) << "[Form]\r\nTop=0\r\nLeft=0\r\n";
        std::vector<std::string> environment = session_->Environment();
        environment.insert(environment.end(), {"PATH=/usr/bin:/bin", "HOME=" + (folder_ / "home").string(),
                                               "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(),
                                               "QT_QPA_PLATFORM=xcb", "LC_ALL=C.UTF-8"});
        program_.emplace(std::vector<std::string>{(folder_ / "passgen").string()},
                         TChildProcess::TOptions{environment, -1, (folder_ / "passgen.log").string()});
        ASSERT_TRUE(WaitUntil([this] { return program_->CatchesTerminate(); }, 30s))
            << "the program did not come up on " << session_->Display() << ": "
            << Content(folder_ / "passgen.log");
    }

    // Keys as the user types them: the window gets the focus, which starts on the password field;
    // Tab moves to the length box, whose text is then selected, and 23 replaces it.
    void TypeLength()
    {
        std::string window;
        WaitUntil(
            [&] {
                const std::string found =
                    session_->Tool({"xdotool", "search", "--onlyvisible", "--name", "^Генератор паролей$"})
                        .value_or("");
                window = found.substr(0, found.find('\n'));
                return !window.empty();
            },
            30s);
        ASSERT_FALSE(window.empty()) << "no window of the program's on " << session_->Display();
        ASSERT_TRUE(session_->Tool({"xdotool", "windowfocus", "--sync", window, "key", "Tab", "2", "3"}));
    }

    // Waits, as long as a loaded machine may need, for the settings file to hold `line`.
    bool SettingsCome(const std::string& line) const
    {
        return WaitUntil([&] { return Content(Settings()).find(line) != std::string::npos; }, 20s);
    }

    std::filesystem::path Settings() const { return folder_ / "passgen.INI"; }

    // Ended in this order, from the last: the program, its X server, its folder.
    TProgramFolder folder_{"killed"};
    std::optional<TDesktopSession> session_;
    std::optional<TChildProcess> program_;
};

TEST_P(ProgramKilledTest, AChangeIsOnDiskBeforeTheProgramEnds)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(TypeLength());
    // On disk while the program runs, with no close of the window: no save at the end is needed.
    EXPECT_TRUE(SettingsCome("SpinEdit1=23\r\n")) << Content(Settings());

    if (GetParam() == TKilled::Program) {
        program_->Signal(SIGKILL);
    } else {
        // The program's connection breaks, and Qt ends it at once.
        EXPECT_TRUE(session_->EndServer(30s));
    }
    EXPECT_TRUE(program_->WaitForEnd(30s));
    const std::string saved = Content(Settings());
    EXPECT_NE(saved.find("SpinEdit1=23\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("cb_AUtoCopyToClip=0\r\n[Enabled]\r\n"), std::string::npos) << saved;  // whole
}

INSTANTIATE_TEST_SUITE_P(Kills, ProgramKilledTest, ::testing::Values(TKilled::Program, TKilled::XServer),
                         [](const ::testing::TestParamInfo<TKilled>& info) {
                             return info.param == TKilled::Program ? std::string("ProgramKilled")
                                                                   : std::string("XServerGone");
                         });

}  // namespace
