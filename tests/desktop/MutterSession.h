#pragma once
// GNOME's compositor, mutter, headless with one virtual monitor, on a session bus of its own, as a
// Wayland desktop for tests that run the real program. mutter has no virtual-keyboard protocol:
// keys go through its remote-desktop service on the bus, as a remote-desktop program sends them.
// The clipboard and the selection are read through mutter's own Xwayland, which shares them.

#include "WaylandSession.h"

namespace desktop {

// Sends keys through mutter's remote-desktop service: a session of it that presses each key given
// as an X keysym in hexadecimal (a + or - before it only presses or only releases it), then ends.
// mutter makes the session's keyboard with its first key, which the focused window may not see:
// a Shift goes first, and a moment for the window to take the keyboard.
constexpr const char* RemoteKeysScript = R"py(
import sys, time
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
def service(path, interface):
    return Gio.DBusProxy.new_sync(bus, 0, None, "org.gnome.Mutter.RemoteDesktop", path, interface, None)
def call(proxy, method, arguments=None):
    return proxy.call_sync(method, arguments, 0, 5000, None)
path = call(service("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop"), "CreateSession")
session = service(path.unpack()[0], "org.gnome.Mutter.RemoteDesktop.Session")
call(session, "Start")
def key(symbol, down):
    call(session, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (symbol, down)))
for down in (True, False):
    key(0xffe1, down)
time.sleep(0.1)
for given in sys.argv[1:]:
    for down in ((given[0] == "+",) if given[0] in "+-" else (True, False)):
        key(int(given.lstrip("+-"), 16), down)
time.sleep(0.1)
call(session, "Stop")
)py";

// The system's Python, for which python3-gi is installed, whatever Python comes first on the PATH.
constexpr const char* SystemPython = "/usr/bin/python3";

class TMutterSession : public TWaylandSession {
public:
    // The tools a session and its tests need.
    static std::string Missing()
    {
        std::string missing = MissingTools({"mutter", "dbus-daemon", "Xwayland", "xclip", "setpriv"});
        if (missing.empty() && !Output({SystemPython, "-c", "import gi"}))
            missing = "python3-gi";
        return missing;
    }

    // Makes the session in `folder`, which must exist.
    explicit TMutterSession(const std::filesystem::path& folder) : TWaylandSession(folder)
    {
        if (!X11SocketFolderReady())
            return;
        const std::filesystem::path bus = runtime_ / "bus";
        clients_.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + bus.string());
        bus_.emplace(AsUser({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + bus.string()}),
                     TChildProcess::TOptions{Environment(), -1, (folder / "dbus.log").string()});
        if (!WaitUntil([&] { return std::filesystem::exists(bus); })) {
            failure_ = "the session bus did not come up; see " + (folder / "dbus.log").string();
            return;
        }
        const std::filesystem::path log = folder / "mutter.log";
        compositor_.emplace(AsUser({"mutter", "--wayland", "--headless", "--virtual-monitor", "1280x800"}),
                            TChildProcess::TOptions{Environment(), -1, log.string()});
        // mutter names its X display in its log, and puts the key to it in the runtime folder.
        std::string x11;
        std::filesystem::path authority;
        const auto ready = [&] {
            std::ifstream in(log);
            const std::string said{std::istreambuf_iterator<char>(in), {}};
            const std::size_t at = said.find("Using public X11 display ");
            if (at == std::string::npos || !FindDisplay())
                return false;
            x11 = said.substr(at + 25, said.find_first_of(", \n", at + 25) - at - 25);
            std::error_code ignored;
            for (const auto& entry : std::filesystem::directory_iterator(runtime_, ignored)) {
                if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0)
                    authority = entry.path();
            }
            return !authority.empty();
        };
        if (!WaitUntil(ready)) {
            failure_ = "mutter did not come up; see " + log.string();
            return;
        }
        clients_.insert(clients_.end(), {"DISPLAY=" + x11, "XAUTHORITY=" + authority.string()});
    }

    ~TMutterSession() override
    {
        EndCompositor();
        bus_.reset();
    }

    void Press(const std::string& key, const std::string& modifier = {}) const override
    {
        const std::string symbol = Keysym(key);
        if (modifier.empty()) {
            Tool({SystemPython, "-c", RemoteKeysScript, symbol});
            return;
        }
        const std::string held = Keysym(modifier);
        Tool({SystemPython, "-c", RemoteKeysScript, "+" + held, symbol, "-" + held});
    }

    std::optional<std::string> Paste(bool primary = false, bool types = false) const override
    {
        std::vector<std::string> command{"xclip", "-o", "-selection", primary ? "primary" : "clipboard"};
        if (types)
            command.insert(command.end(), {"-t", "TARGETS"});
        return Tool(command);
    }

    std::vector<std::string> CopyCommand(const std::string& text) const override
    {
        return {"sh", "-c", "printf %s \"$1\" | xclip -quiet -i -selection clipboard", "sh", text};
    }

    // Alt+F4, as in every GNOME session.
    void CloseWindow() const override { Press("F4", "alt"); }

private:
    static std::string Keysym(const std::string& name)
    {
        static const std::vector<std::pair<std::string, std::string>> symbols{{"Return", "ff0d"}, {"Home", "ff50"},
                                                                              {"End", "ff57"},    {"F4", "ffc1"},
                                                                              {"shift", "ffe1"},  {"alt", "ffe9"}};
        for (const auto& [given, symbol] : symbols) {
            if (given == name)
                return symbol;
        }
        ADD_FAILURE() << "no keysym for " << name;
        return {};
    }

    std::optional<TChildProcess> bus_;
};

}  // namespace desktop
