#pragma once
// A Wayland desktop of its own for tests that run the real program: sway's headless backend,
// without Xwayland, so that the program can only show as a native Wayland client. sway refuses to
// run as root: run as root (as in CI), the session and every client of it run as the user nobody;
// run as a user, as that user. Its runtime folder is that user's alone, as Wayland requires.

#include "DesktopSession.h"

#include <fstream>

#include <sys/stat.h>

namespace desktop {

class TWaylandSession {
public:
    // The tools a session and its tests need.
    static std::string Missing()
    {
        return MissingTools({"sway", "swaymsg", "wtype", "wl-paste", "wl-copy", "setpriv"});
    }

    // Makes the session in `folder` (which must exist), whose runtime folder and home it makes
    // there, the user's own.
    explicit TWaylandSession(const std::filesystem::path& folder)
        : runtime_(folder / "runtime"), home_(folder / "home")
    {
        for (const auto& made : {runtime_, home_}) {
            std::filesystem::create_directory(made);
            ::chmod(made.c_str(), 0700);
            GiveToUser(made);
        }
        const std::filesystem::path config = folder / "sway.config";
        std::ofstream(config) << "xwayland disable\noutput HEADLESS-1 resolution 1280x800\n";
        compositor_.emplace(
            AsUser({"sway", "--config", config.string()}),
            TChildProcess::TOptions{Environment({"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1"}), -1,
                                    (folder / "sway.log").string()});
        if (!WaitUntil([this] { return FindSockets(); }))
            failure_ = "sway did not come up; see " + (folder / "sway.log").string();
    }

    const std::string& Failure() const { return failure_; }

    // The whole environment of a client of the session, with `extra` ("NAME=value") added.
    std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const
    {
        std::vector<std::string> environment{"PATH=/usr/bin:/bin", "HOME=" + home_.string(),
                                             "XDG_RUNTIME_DIR=" + runtime_.string(), "LC_ALL=C.UTF-8"};
        if (!display_.empty())
            environment.push_back("WAYLAND_DISPLAY=" + display_);
        if (!ipc_.empty())
            environment.push_back("SWAYSOCK=" + ipc_.string());
        environment.insert(environment.end(), extra.begin(), extra.end());
        return environment;
    }

    // Runs a client tool of the session to its end; its output, or nothing when it failed.
    std::optional<std::string> Tool(const std::vector<std::string>& command) const
    {
        return Output(AsUser(command), Environment());
    }

private:
    // sway's display socket and its IPC socket, once both are there.
    bool FindSockets()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(runtime_, ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
                display_ = name;
            if (name.rfind("sway-ipc.", 0) == 0)
                ipc_ = entry.path();
        }
        return !display_.empty() && !ipc_.empty();
    }

    std::filesystem::path runtime_;
    std::filesystem::path home_;
    std::string display_;
    std::filesystem::path ipc_;
    std::optional<TChildProcess> compositor_;
    std::string failure_;
};

}  // namespace desktop
