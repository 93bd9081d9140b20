// The Linux program through Xwayland on sway, as it runs without Qt's Wayland plugin: sway puts a
// new X11 window in the middle of the screen, whatever place the program asks for. That place is
// sway's, not the user's: the file keeps the place it read; a move after it is saved.
#include "ProgramOnDesktop.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace desktop;

const std::string Stored = StoredAt(200, 300);

class WindowPlaceOnSwayXwayland : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!UserAvailable())
            GTEST_SKIP() << "running as root, and the system does not let this process become the user nobody "
                            "(65534); sway refuses to run as root";
        const std::string missing = TSwaySession::Missing(true);
        ASSERT_EQ(missing, "") << "not installed (scripts/deps.sh installs them)";
        ASSERT_FALSE(folder_.Path().empty()) << "no folder for the program in /tmp";
        std::ofstream(Settings(), std::ios::binary) << Stored;
        for (const auto& path : {folder_.Path(), Settings()}) GiveToUser(path);
        session_.emplace(folder_.Path(), true);
        ASSERT_EQ(session_->Failure(), "");
    }

    void TearDown() override
    {
        program_.reset();
        session_.reset();
    }

    std::filesystem::path Settings() const { return folder_ / "passgen.INI"; }

    // Starts the program through Xwayland and waits until its window is on the screen; its X window.
    std::string Start()
    {
        program_.emplace(AsUser({(folder_ / "passgen").string()}),
                         TChildProcess::TOptions{session_->Environment({"QT_QPA_PLATFORM=xcb"}), -1,
                                                 (folder_ / "passgen.log").string()});
        std::string window;
        EXPECT_TRUE(WaitUntil([&] {
            const std::string found =
                session_->Tool({"xdotool", "search", "--onlyvisible", "--name", "Генератор"}).value_or("");
            window = found.substr(0, found.find('\n'));
            return !window.empty();
        })) << "the window did not show; the program's log: "
            << Content(folder_ / "passgen.log");
        return window;
    }

    // Where the window's top-left corner stands on the X screen.
    TFramePlace Place(const std::string& window) const
    {
        const std::string info = session_->Tool({"xwininfo", "-id", window}).value_or("");
        return {NumberAfter(info, "Absolute upper-left X:").value_or(-1),
                NumberAfter(info, "Absolute upper-left Y:").value_or(-1)};
    }

    // Closes the window through sway, as its close keys do, and waits for the program to end.
    void Close()
    {
        session_->Tool({"swaymsg", "[class=passgen] kill"});
        EXPECT_TRUE(program_->WaitForEnd(10s)) << "the program did not end when its window was closed";
        EXPECT_TRUE(program_->EndedWell()) << Content(folder_ / "passgen.log");
    }

    TProgramFolder folder_{"sway-xwayland"};
    std::optional<TSwaySession> session_;
    std::optional<TChildProcess> program_;
};

TEST_F(WindowPlaceOnSwayXwayland, ThePlaceSwayChoseIsNotSaved)
{
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Place(window) != TFramePlace{300, 200};
        },
        3s))
        << "sway left the window where the program asked";
    // The save a move asks for comes a second after it.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(Content(Settings()), Stored) << "after the save a move asks for";
    Close();
    EXPECT_EQ(Content(Settings()), Stored) << "after the close";
}

TEST_F(WindowPlaceOnSwayXwayland, AMoveAfterSwayPlacedTheWindowIsSaved)
{
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    TFramePlace centred;
    ASSERT_TRUE(WaitUntil([&] { return (centred = Place(window)) != TFramePlace{300, 200}; }, 3s));
    // The program takes the window system's place half a second after showing the window.
    std::this_thread::sleep_for(700ms);
    ASSERT_TRUE(session_->Tool({"swaymsg", "[class=passgen] move position 500 400"}));
    TFramePlace moved;
    ASSERT_TRUE(WaitUntil([&] { return (moved = Place(window)) != centred; })) << "the window did not move";
    Close();
    const std::string saved = Content(Settings());
    EXPECT_NE(saved.find("[Form]\r\nTop=" + std::to_string(moved.top) + "\r\nLeft=" + std::to_string(moved.left) +
                         "\r\n"),
              std::string::npos)
        << saved << " after a move to " << moved;
}

}  // namespace
