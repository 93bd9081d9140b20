// The real program under a real window manager (openbox on a virtual X screen): the window opens
// with its frame, title bar included, where the settings file says, and the file keeps that place
// run after run unless the user moves the window.
#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include <sys/stat.h>

namespace {

using namespace desktop;

struct TFramePlace {
    int left = 0;
    int top = 0;
    bool operator==(const TFramePlace&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TFramePlace& place)
{
    return out << place.left << "," << place.top;
}

// The number after `label` in a tool's output.
std::optional<int> NumberAfter(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        return std::nullopt;
    return std::atoi(text.c_str() + at + label.size());
}

std::string Content(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WindowPlaceUnderOpenboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string missing =
                TDesktopSession::Missing(TWindowManager::Openbox) + MissingTools({"xdotool"});
            !missing.empty())
            GTEST_SKIP() << "not installed: " << missing << " (scripts/deps.sh installs them)";
        char pattern[] = "/tmp/passgen-desktop-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        std::filesystem::copy_file(PASSGEN_PROGRAM, folder_ / "passgen");
        std::filesystem::create_directory(folder_ / "runtime");
        ::chmod((folder_ / "runtime").c_str(), 0700);
    }

    // Starts the desktop, with openbox configured by `rcXml` if given.
    void StartDesktop(const std::string& rcXml = {})
    {
        std::string config;
        if (!rcXml.empty()) {
            config = (folder_ / "rc.xml").string();
            std::ofstream(config) << rcXml;
        }
        session_.emplace(TWindowManager::Openbox, folder_.string(), config);
        ASSERT_EQ(session_->Failure(), "");
    }

    void TearDown() override
    {
        program_.reset();
        session_.reset();
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path Settings() const { return folder_ / "passgen.INI"; }

    // Starts the program and waits until its window stands framed on the screen; its X window id.
    std::string Start()
    {
        std::vector<std::string> environment = session_->Environment();
        environment.insert(
            environment.end(),
            {"PATH=/usr/bin:/bin", "HOME=" + folder_.string(), "XDG_CONFIG_HOME=" + (folder_ / "config").string(),
             "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(), "QT_QPA_PLATFORM=xcb", "LC_ALL=C.UTF-8"});
        program_.emplace(std::vector<std::string>{(folder_ / "passgen").string()},
                         TChildProcess::TOptions{environment, -1, (folder_ / "passgen.log").string()});
        std::string window;
        const bool shown = WaitUntil([&] {
            const std::string found =
                session_
                    ->Tool({"xdotool", "search", "--pid", std::to_string(program_->Pid()), "--name", "Генератор"})
                    .value_or("");
            window = found.substr(0, found.find('\n'));
            return !window.empty() && Framed(window);
        });
        EXPECT_TRUE(shown) << "the window did not show framed; the program's log: "
                           << Content(folder_ / "passgen.log");
        return window;
    }

    // Whether the window manager has framed the window and it is on the screen.
    bool Framed(const std::string& window) const
    {
        const std::string info = session_->Tool({"xwininfo", "-id", window}).value_or("");
        return info.find("IsViewable") != std::string::npos && Extents(window).has_value();
    }

    // The frame's extents the window manager announces: left, right, top, bottom.
    std::optional<std::array<int, 4>> Extents(const std::string& window) const
    {
        const std::string property = session_->Tool({"xprop", "-id", window, "_NET_FRAME_EXTENTS"}).value_or("");
        std::array<int, 4> extents{};
        if (std::sscanf(property.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &extents[0],
                        &extents[1], &extents[2], &extents[3]) != 4)
            return std::nullopt;
        return extents;
    }

    // Where the frame's top-left corner stands: the window's own corner less the frame's left and top.
    TFramePlace FramePlace(const std::string& window) const
    {
        const std::string info = session_->Tool({"xwininfo", "-id", window}).value_or("");
        const std::array<int, 4> extents = Extents(window).value_or(std::array<int, 4>{});
        return {NumberAfter(info, "Absolute upper-left X:").value_or(-1) - extents[0],
                NumberAfter(info, "Absolute upper-left Y:").value_or(-1) - extents[2]};
    }

    // Closes the window as a user does, with the window manager's Alt+F4, and waits for the program
    // to end.
    void Close(const std::string& window)
    {
        session_->Tool({"xdotool", "windowactivate", "--sync", window, "key", "--clearmodifiers", "alt+F4"});
        EXPECT_TRUE(program_->WaitForEnd(10s)) << "the program did not end on Alt+F4";
        EXPECT_TRUE(program_->EndedWell()) << Content(folder_ / "passgen.log");
    }

    std::filesystem::path folder_;
    std::optional<TDesktopSession> session_;
    std::optional<TChildProcess> program_;
};

// A whole file, as the program writes it: a close that keeps every value keeps every byte.
std::string StoredAt(int top, int left)
{
    return "[Form]\r\nTop=" + std::to_string(top) + "\r\nLeft=" + std::to_string(left) +
           "\r\n[Checked]\r\nSpinEdit1=12\r\ncb_Namber=1\r\ncb_LatinAlf=1\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\n"
           "cb_RusAlf=0\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\ncb_AUtoCopyToClip=0\r\n[Enabled]\r\ncb_PropLat=1\r\n"
           "cb_StrochLat=1\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n";
}

const std::string Stored = StoredAt(200, 300);

TEST_F(WindowPlaceUnderOpenboxTest, RunAfterRunTheWindowOpensWhereItWasLeftAndTheFileStays)
{
    StartDesktop();
    std::ofstream(Settings(), std::ios::binary) << Stored;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string window = Start();
        ASSERT_FALSE(window.empty());
        EXPECT_EQ(FramePlace(window), (TFramePlace{300, 200}));
        Close(window);
        EXPECT_EQ(Content(Settings()), Stored);
    }
}

TEST_F(WindowPlaceUnderOpenboxTest, AWindowTheUserMovedSavesWhereItWasMoved)
{
    StartDesktop();
    std::ofstream(Settings(), std::ios::binary) << Stored;
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    session_->Tool({"xdotool", "windowmove", "--sync", window, "500", "400"});
    TFramePlace moved;
    ASSERT_TRUE(WaitUntil([&] {
        moved = FramePlace(window);
        return moved != TFramePlace{300, 200};
    })) << "the window did not move";
    Close(window);

    const std::string saved = Content(Settings());
    EXPECT_NE(saved.find("[Form]\r\nTop=" + std::to_string(moved.top) + "\r\nLeft=" + std::to_string(moved.left) +
                         "\r\n"),
              std::string::npos)
        << saved << " after a move to " << moved;

    const std::string again = Start();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(FramePlace(again), moved);
    Close(again);
}

// A stored place past the screen's corner: the window opens whole on the screen, and the file keeps
// the place it read.
TEST_F(WindowPlaceUnderOpenboxTest, AWindowPutWholeOnTheScreenKeepsTheStoredPlace)
{
    StartDesktop();
    const std::string stored = StoredAt(1000, 1250);
    std::ofstream(Settings(), std::ios::binary) << stored;
    const std::string window = Start();
    ASSERT_FALSE(window.empty());
    const std::string info = session_->Tool({"xwininfo", "-id", window}).value_or("");
    const std::array<int, 4> extents = Extents(window).value_or(std::array<int, 4>{});
    const int frameWidth = NumberAfter(info, "Width:").value_or(0) + extents[0] + extents[1];
    const int frameHeight = NumberAfter(info, "Height:").value_or(0) + extents[2] + extents[3];
    const TFramePlace place = FramePlace(window);
    EXPECT_TRUE(place.left >= 0 && place.left + frameWidth <= 1280 && place.top >= 0 &&
                place.top + frameHeight <= 1024)
        << place << ", " << frameWidth << "x" << frameHeight;
    Close(window);
    EXPECT_EQ(Content(Settings()), stored);
}

// A window manager that puts every window of the program in the middle of the screen, whatever the
// program asks: where it puts the window is not the user's place, and the file keeps its own.
TEST_F(WindowPlaceUnderOpenboxTest, APlaceTheWindowManagerChoseIsNotSaved)
{
    StartDesktop(R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind></keyboard>
  <applications>
    <application class="passgen"><position force="yes"><x>center</x><y>center</y></position></application>
  </applications>
</openbox_config>
)");
    std::ofstream(Settings(), std::ios::binary) << Stored;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::string window = Start();
        ASSERT_FALSE(window.empty());
        ASSERT_NE(FramePlace(window), (TFramePlace{300, 200})) << "openbox honoured the asked place after all";
        Close(window);
        EXPECT_EQ(Content(Settings()), Stored);
    }
}

}  // namespace
