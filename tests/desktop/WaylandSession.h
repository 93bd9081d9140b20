#pragma once
// Wayland desktops of their own for tests that run the real program: a compositor's headless
// backend, sway's or GNOME's (mutter). A compositor refuses to run as root, or should: run as root
// (as in CI), the session and every client of it run as the user nobody; run as a user, as that
// user. Its runtime folder is that user's alone, as Wayland requires.

#include "DesktopSession.h"

#include <fstream>
#include <memory>

#include <sys/stat.h>

namespace desktop {

// What a test does on the desktop, each compositor in its own way, and what every session shares:
// the runtime folder and home it makes the user's own, the display socket the compositor makes
// there and the environment its clients get.
class TWaylandSession {
public:
    virtual ~TWaylandSession() { EndCompositor(); }
    TWaylandSession(const TWaylandSession&) = delete;
    TWaylandSession& operator=(const TWaylandSession&) = delete;

    // Empty when the session is up; else what went wrong.
    const std::string& Failure() const { return failure_; }

    // The whole environment of a client of the session, with `extra` ("NAME=value") added.
    std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const
    {
        std::vector<std::string> environment{"PATH=/usr/bin:/bin", "HOME=" + home_.string(),
                                             "XDG_RUNTIME_DIR=" + runtime_.string(), "LC_ALL=C.UTF-8"};
        if (!display_.empty())
            environment.push_back("WAYLAND_DISPLAY=" + display_);
        environment.insert(environment.end(), clients_.begin(), clients_.end());
        environment.insert(environment.end(), extra.begin(), extra.end());
        return environment;
    }

    // Runs a client tool of the session to its end; its output, or nothing when it failed.
    std::optional<std::string> Tool(const std::vector<std::string>& command) const
    {
        return Output(AsUser(command), Environment());
    }

    // Presses `key` (an X keysym's name: Return, End, Home, F4), with `modifier` (shift, alt) held.
    virtual void Press(const std::string& key, const std::string& modifier = {}) const = 0;
    // What the clipboard, or the selection the middle button pastes, gives another program as text,
    // or the types it is offered in, one a line; nothing when it holds nothing.
    virtual std::optional<std::string> Paste(bool primary = false, bool types = false) const = 0;
    // Another program that copies `text` to the clipboard, and stays to serve it.
    virtual std::vector<std::string> CopyCommand(const std::string& text) const = 0;
    // Closes the focused window as its user would.
    virtual void CloseWindow() const = 0;

protected:
    // Makes the runtime folder and home in `folder` (which must exist), the user's own.
    explicit TWaylandSession(const std::filesystem::path& folder)
        : folder_(folder), runtime_(folder / "runtime"), home_(folder / "home")
    {
        for (const auto& made : {runtime_, home_}) {
            std::filesystem::create_directory(made);
            ::chmod(made.c_str(), 0700);
            GiveToUser(made);
        }
    }

    // Ends the compositor as a session's end does, with SIGTERM, on which it ends its Xwayland and
    // removes its sockets.
    void EndCompositor()
    {
        if (!compositor_)
            return;
        compositor_->Signal(SIGTERM);
        compositor_->WaitForEnd(5s);
        compositor_.reset();
    }

    // The compositor's display socket, once it is there.
    bool FindDisplay()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(runtime_, ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
                display_ = name;
        }
        return !display_.empty();
    }

    // Xwayland puts its sockets in the folder every X server shares, which must be there for any
    // user to write to; a test run as root makes it as the system would.
    bool X11SocketFolderReady()
    {
        const std::filesystem::path folder = "/tmp/.X11-unix";
        if (std::filesystem::create_directory(folder))
            ::chmod(folder.c_str(), 01777);
        struct stat status {};
        if (::stat(folder.c_str(), &status) == 0 && (status.st_mode & 01777) == 01777)
            return true;
        failure_ = folder.string() + " is not writable by every user, as Xwayland needs it";
        return false;
    }

    std::filesystem::path folder_;
    std::filesystem::path runtime_;
    std::filesystem::path home_;
    std::string display_;
    std::vector<std::string> clients_;  // what else the compositor's clients are given ("NAME=value")
    std::optional<TChildProcess> compositor_;
    std::string failure_;
};

// sway's headless backend. Without Xwayland the program can only show as a native Wayland client;
// with it, clients of X11 (DISPLAY) show too, as sway places them.
class TSwaySession : public TWaylandSession {
public:
    // The tools a session and its tests need.
    static std::string Missing(bool xwayland = false)
    {
        std::vector<std::string> tools{"sway", "swaymsg", "wtype", "wl-paste", "wl-copy", "setpriv"};
        if (xwayland)
            tools.insert(tools.end(), {"Xwayland", "xdotool", "xwininfo"});
        return MissingTools(tools);
    }

    // Makes the session in `folder`, which must exist.
    explicit TSwaySession(const std::filesystem::path& folder, bool xwayland = false) : TWaylandSession(folder)
    {
        if (xwayland && !X11SocketFolderReady())
            return;
        const std::filesystem::path config = folder / "sway.config";
        const std::filesystem::path display = runtime_ / "x11-display";
        std::ofstream(config) << "output HEADLESS-1 resolution 1280x800\n"
                              // sway tells its own children the X display it listens on.
                              << (xwayland ? "xwayland enable\nexec printenv DISPLAY >" + display.string() + "\n"
                                           : "xwayland disable\n");
        compositor_.emplace(
            AsUser({"sway", "--config", config.string()}),
            TChildProcess::TOptions{Environment({"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1"}), -1,
                                    (folder / "sway.log").string()});
        std::string x11;
        const auto ready = [&] {
            std::ifstream written(display);
            return FindDisplay() && FindIpc() && (!xwayland || (std::getline(written, x11) && !x11.empty()));
        };
        if (!WaitUntil(ready)) {
            failure_ = "sway did not come up; see " + (folder / "sway.log").string();
            return;
        }
        clients_.push_back("SWAYSOCK=" + ipc_.string());
        if (xwayland)
            clients_.push_back("DISPLAY=" + x11);
    }

    void Press(const std::string& key, const std::string& modifier = {}) const override
    {
        // wtype's keyboard is new with each run: keys it sends before sway has given it to the window
        // reach the window as held down already, which a window does not take as pressed.
        std::vector<std::string> command{"wtype", "-s", "200"};
        if (!modifier.empty())
            command.insert(command.end(), {"-M", modifier});
        command.insert(command.end(), {"-k", key});
        if (!modifier.empty())
            command.insert(command.end(), {"-m", modifier});
        Tool(command);
    }

    std::optional<std::string> Paste(bool primary = false, bool types = false) const override
    {
        std::vector<std::string> command{"wl-paste", types ? "--list-types" : "-n"};
        if (primary)
            command.push_back("--primary");
        return Tool(command);
    }

    std::vector<std::string> CopyCommand(const std::string& text) const override
    {
        return {"wl-copy", "--foreground", text};
    }

    void CloseWindow() const override { Tool({"swaymsg", "kill"}); }

private:
    // sway's IPC socket, once it is there.
    bool FindIpc()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(runtime_, ignored)) {
            if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0)
                ipc_ = entry.path();
        }
        return !ipc_.empty();
    }

    std::filesystem::path ipc_;
};

}  // namespace desktop
