#pragma once
// The real program (PASSGEN_PROGRAM) run on a desktop of its own, from a fresh folder that holds it
// and its settings file, with a window manager that frames its window; and what a test reads of that
// window through the X tools.

#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace desktop {

struct TFramePlace {
    int left = 0;
    int top = 0;
    bool operator==(const TFramePlace&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TFramePlace& place)
{
    return out << place.left << "," << place.top;
}

// The number after `label` in a tool's output.
inline std::optional<int> NumberAfter(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        return std::nullopt;
    return std::atoi(text.c_str() + at + label.size());
}

inline std::string Content(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A whole settings file, as the program writes it: a close that keeps every value keeps every byte.
inline std::string StoredAt(int top, int left)
{
    return "[Form]\r\nTop=" + std::to_string(top) + "\r\nLeft=" + std::to_string(left) +
           "\r\n[Checked]\r\nSpinEdit1=12\r\ncb_Namber=1\r\ncb_LatinAlf=1\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\n"
           "cb_RusAlf=0\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\ncb_AUtoCopyToClip=0\r\n[Enabled]\r\ncb_PropLat=1\r\n"
           "cb_StrochLat=1\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n";
}

// A fresh folder in /tmp for one test, holding a copy of the program and a runtime folder only this
// user may enter; removed with all it holds when the test is done.
class TProgramFolder {
public:
    explicit TProgramFolder(const std::string& name)
    {
        std::string pattern = "/tmp/passgen-" + name + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        path_ = pattern;
        std::filesystem::copy_file(PASSGEN_PROGRAM, path_ / "passgen");
        std::filesystem::create_directory(path_ / "runtime");
        ::chmod((path_ / "runtime").c_str(), 0700);
    }
    TProgramFolder(const TProgramFolder&) = delete;
    TProgramFolder& operator=(const TProgramFolder&) = delete;
    ~TProgramFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }

    // Empty when the folder could not be made.
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

class ProgramOnDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string missing = TDesktopSession::Missing(TWindowManager::Openbox);
        if (const std::string tools = MissingTools({"xdotool", "wmctrl"}); !tools.empty())
            missing += (missing.empty() ? "" : " ") + tools;
        if (!missing.empty())
            GTEST_SKIP() << "not installed: " << missing << " (scripts/deps.sh installs them)";
        ASSERT_FALSE(folder_.Path().empty()) << "no folder for the program in /tmp";
    }

    // Starts the desktop, with openbox configured by `rcXml` if given.
    void StartDesktop(const std::string& rcXml = {})
    {
        std::string config;
        if (!rcXml.empty()) {
            config = (folder_ / "rc.xml").string();
            std::ofstream(config) << rcXml;
        }
        session_.emplace(TWindowManager::Openbox, folder_.Path().string(), config);
        ASSERT_EQ(session_->Failure(), "");
    }

    std::filesystem::path Settings() const { return folder_ / "passgen.INI"; }

    // Starts the program and waits until its window stands framed on the screen; its X window id.
    std::string Start()
    {
        std::vector<std::string> environment = session_->Environment();
        environment.insert(environment.end(), {"PATH=/usr/bin:/bin", "HOME=" + folder_.Path().string(),
                                               "XDG_CONFIG_HOME=" + (folder_ / "config").string(),
                                               "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(),
                                               "QT_QPA_PLATFORM=xcb", "LC_ALL=C.UTF-8"});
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

    // Closes the window as a user does, through the window manager (which sends the window
    // WM_DELETE_WINDOW, as its close button does), and waits for the program to end.
    void Close(const std::string& window)
    {
        session_->Tool({"wmctrl", "-i", "-c", window});
        EXPECT_TRUE(program_->WaitForEnd(10s)) << "the program did not end when its window was closed";
        EXPECT_TRUE(program_->EndedWell()) << Content(folder_ / "passgen.log");
    }

    // Ended in this order, from the last: the program, its session, its folder.
    TProgramFolder folder_{"desktop"};
    std::optional<TDesktopSession> session_;
    std::optional<TChildProcess> program_;
};

}  // namespace desktop
