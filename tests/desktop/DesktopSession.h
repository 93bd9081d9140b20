#pragma once
// A desktop of its own for tests that run the real program: a virtual X server (Xvfb), optionally
// with a real window manager on it, and small helpers to start programs there and to wait for what
// they do. Every process is started here and ended here, by its id. Waiting is always a bounded
// poll: a test fails with a message instead of hanging.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace desktop {

using namespace std::chrono_literals;

// The ordinary user a test run as root runs the program and its session as.
constexpr uid_t NobodyUser = 65534;
constexpr gid_t NobodyGroup = 65534;

// Asks `ready` every few milliseconds until it holds or `limit` has passed; whether it held.
inline bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (ready())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

// Whether an executable of that name is on the PATH.
inline bool OnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t colon = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, colon - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = colon + 1;
    }
    return false;
}

// The names of those `tools` that are not installed, separated by spaces; empty when all are.
inline std::string MissingTools(const std::vector<std::string>& tools)
{
    std::string missing;
    for (const std::string& tool : tools) {
        if (!OnPath(tool))
            missing += (missing.empty() ? "" : " ") + tool;
    }
    return missing;
}

// This process's environment with `extra` ("NAME=value") put over it.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> result(extra);
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable(*entry);
        const std::string name = variable.substr(0, variable.find('='));
        bool replaced = false;
        for (const std::string& given : extra) replaced = replaced || given.rfind(name + "=", 0) == 0;
        if (!replaced)
            result.push_back(variable);
    }
    return result;
}

// A program started as a child of this process. The destructor kills it if it still runs.
class TChildProcess {
public:
    struct TOptions {
        std::vector<std::string> environment;  // the whole environment; empty: this process's own
        int standardOutput = -1;               // a descriptor for its standard output; -1: /dev/null
        std::string standardError;             // a file for its standard error; empty: /dev/null
        int keepOpen = -1;                     // a descriptor it inherits as it is
    };

    TChildProcess(std::vector<std::string> arguments, const TOptions& options)
    {
        std::vector<std::string> environment =
            options.environment.empty() ? EnvironmentWith({}) : options.environment;
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDIN_FILENO);
            ::dup2(options.standardOutput >= 0 ? options.standardOutput : null, STDOUT_FILENO);
            const int error = options.standardError.empty()
                                  ? null
                                  : ::open(options.standardError.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(error, STDERR_FILENO);
            if (options.keepOpen >= 0)
                ::fcntl(options.keepOpen, F_SETFD, 0);
            ::execvpe(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
    }
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;
    ~TChildProcess()
    {
        if (Running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
        }
    }

    pid_t Pid() const { return pid_; }
    bool Running()
    {
        if (pid_ <= 0 || ended_)
            return false;
        ended_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
        return !ended_;
    }
    void Signal(int signal)
    {
        if (Running())
            ::kill(pid_, signal);
    }
    // Whether it ended within `limit`.
    bool WaitForEnd(std::chrono::milliseconds limit)
    {
        return WaitUntil([this] { return !Running(); }, limit);
    }
    // Whether it ended by itself with exit code 0.
    bool EndedWell() const { return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0; }
    // Whether it has taken SIGTERM over: the real program does that last before its window shows.
    bool CatchesTerminate() const
    {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
        }
        return false;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

// Runs a short command to its end, up to `limit`, with `environment` (the whole of it; empty: this
// process's own), and gives its standard output; nothing when it failed or did not end in time.
inline std::optional<std::string> Output(std::vector<std::string> arguments,
                                         const std::vector<std::string>& environment = {},
                                         std::chrono::milliseconds limit = 10s)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return std::nullopt;
    TChildProcess command(std::move(arguments), {environment, pipe[1], {}, -1});
    ::close(pipe[1]);
    std::string output;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd readable{pipe[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    if (!command.WaitForEnd(std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(end - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration{0}))) ||
        !command.EndedWell())
        return std::nullopt;
    return output;
}

// A command line run as the ordinary user: as nobody when this process is root, else as it is.
inline std::vector<std::string> AsUser(std::vector<std::string> command)
{
    if (::geteuid() != 0)
        return command;
    std::vector<std::string> dropped{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    dropped.insert(dropped.end(), command.begin(), command.end());
    return dropped;
}

// Whether a command can run as the ordinary user: as root, whether this process may become nobody
// (a container may withhold that).
inline bool UserAvailable()
{
    return ::geteuid() != 0 || Output(AsUser({"true"})).has_value();
}

// Makes a path the ordinary user's: theirs already when the test runs as a user.
inline void GiveToUser(const std::filesystem::path& path)
{
    if (::geteuid() == 0 && ::lchown(path.c_str(), NobodyUser, NobodyGroup) != 0)
        ADD_FAILURE() << "cannot give " << path << " to the user nobody: " << std::strerror(errno);
}

// A virtual X screen, on a display number Xvfb picks itself among those not in use. Any local user
// may draw on it, the user nobody too.
class TXServer {
public:
    explicit TXServer(const std::string& screen = "1280x1024x24")
    {
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        server_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0",
                                                 screen, "-nolisten", "tcp", "-noreset"},
                        TChildProcess::TOptions{{}, -1, {}, pipe[1]});
        ::close(pipe[1]);
        std::string number;
        pollfd readable{pipe[0], POLLIN, 0};
        while (::poll(&readable, 1, 10000) > 0) {
            char buffer[16];
            const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            number.append(buffer, static_cast<std::size_t>(got));
            if (number.find('\n') != std::string::npos)
                break;
        }
        ::close(pipe[0]);
        if (const std::size_t end = number.find('\n'); end != std::string::npos)
            display_ = ":" + number.substr(0, end);
    }

    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;
    ~TXServer() { End(10s); }

    bool Started() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }

    // Ends the server as a session's end does, with SIGTERM, on which it removes its socket and lock
    // file; whether it ended within `limit`. Its clients lose their connection.
    bool End(std::chrono::milliseconds limit)
    {
        if (!server_)
            return true;
        server_->Signal(SIGTERM);
        return server_->WaitForEnd(limit);
    }

private:
    std::optional<TChildProcess> server_;
    std::string display_;
};

// What a session runs.
enum class TWindowManager { None, Openbox };

// A desktop session: an X server and, if asked, a window manager that frames, places and moves the
// windows as on a user's desktop. Clients get their connection from Environment(). (A Wayland
// compositor would be a session of another kind, giving WAYLAND_DISPLAY there instead.)
class TDesktopSession {
public:
    // The tools a session needs, for a test to skip on a machine without them.
    static std::string Missing(TWindowManager manager)
    {
        std::vector<std::string> tools{"Xvfb"};
        if (manager == TWindowManager::Openbox)
            tools.insert(tools.end(), {"xprop", "openbox"});
        return MissingTools(tools);
    }

    // `logFolder`: where the window manager's messages go (openbox.log); empty: nowhere.
    // `managerConfig`: the window manager's configuration file (openbox's rc.xml); empty: the system's.
    explicit TDesktopSession(TWindowManager manager = TWindowManager::Openbox, const std::string& logFolder = {},
                             const std::string& managerConfig = {})
    {
        if (!server_.Started()) {
            failure_ = "Xvfb did not start";
            return;
        }
        if (manager == TWindowManager::Openbox) {
            const std::string log = logFolder.empty() ? std::string() : logFolder + "/openbox.log";
            std::vector<std::string> arguments{"openbox", "--sm-disable"};
            if (!managerConfig.empty())
                arguments.insert(arguments.end(), {"--config-file", managerConfig});
            manager_.emplace(std::move(arguments),
                             TChildProcess::TOptions{EnvironmentWith(Environment()), -1, log});
            // A window manager announces itself on the root window once it manages the screen.
            if (!WaitUntil([this] {
                    return RootProperty("_NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
                }))
                failure_ = "openbox did not take over the screen";
        }
    }

    // Empty when the session is up; else what went wrong.
    const std::string& Failure() const { return failure_; }
    const std::string& Display() const { return server_.Display(); }
    // The variables a client of this session needs.
    std::vector<std::string> Environment() const { return {"DISPLAY=" + server_.Display()}; }

    // Runs an X tool against this session's screen; its output, or nothing when it failed.
    std::optional<std::string> Tool(std::vector<std::string> arguments) const
    {
        return Output(std::move(arguments), EnvironmentWith(Environment()));
    }

    // Ends the X server under the session's clients, as when a session crashes or ends its display
    // first; whether it ended within `limit`.
    bool EndServer(std::chrono::milliseconds limit) { return server_.End(limit); }

private:
    std::string RootProperty(const std::string& name) const { return Tool({"xprop", "-root", name}).value_or(""); }

    TXServer server_;  // made first, ended last
    std::optional<TChildProcess> manager_;
    std::string failure_;
};

}  // namespace desktop
