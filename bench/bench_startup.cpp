// Start-up of the program beside plain windows, measured in one run as a user sees it: for each,
// the time from launching the process to its window's map on the X server, the time to its first
// paint and the processor time used until then (as the process itself reports them), and its peak
// resident memory. They run as child processes in turn, on an X server with no window manager (a
// private Xvfb), and the medians are compared, as well as each round's own ratio: the machine's
// speed drifts while the runs go on, and a round's runs share it.
// The yardstick is the main window's own form with Qt's classes in place of the program's
// (bench_startup_controls); the window of the captions alone and the bare window show what the
// controls and the text cost on top of any Qt window.
// With --wine, the same for the Windows program's windows under Wine (bench/bench_startup_win32_*
// in the given Windows build folder) and for passgen.exe itself, on the X server of $DISPLAY, with
// the Wine server and prefix that the caller keeps running (scripts/bench-windows.sh).
// Usage: bench_startup [runs]                  (default 15 runs of each, after a warm-up run of each)
//        bench_startup --wine BUILD-DIR [runs]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int WaitMilliseconds = 20'000;  // for a window to map, or a process to end

long long NowNs(clockid_t clock = CLOCK_MONOTONIC)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// A private X server, started with the display number it picks itself.
class TXvfb {
public:
    TXvfb()
    {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                              "1024x768x24", "-nolisten",  "tcp",      nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0)
            throw std::runtime_error("cannot start Xvfb");
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 10'000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty())
            throw std::runtime_error("Xvfb did not start");
        display_ = ":" + number;
    }
    ~TXvfb()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

// Watches the X server for top-level windows being mapped, and tells whose process each is.
class TMapWatch {
public:
    TMapWatch()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("cannot connect to the X server");
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            throw std::runtime_error("cannot name _NET_WM_PID");
        pidAtom_ = atom->atom;
        free(atom);
    }
    ~TMapWatch() { xcb_disconnect(connection_); }
    TMapWatch(const TMapWatch&) = delete;
    TMapWatch& operator=(const TMapWatch&) = delete;

    // The moment the first window of process `pid` was mapped, waiting at most until `deadline`.
    std::optional<long long> WaitForMap(pid_t pid, long long deadline)
    {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const long long seen = NowNs();
                const std::unique_ptr<xcb_generic_event_t, decltype(&free)> owned(event, &free);
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                    PidOf(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == pid)
                    return seen;
            }
            const long long left = (deadline - NowNs()) / 1'000'000;
            if (left <= 0 || xcb_connection_has_error(connection_))
                return std::nullopt;
            pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&ready, 1, static_cast<int>(left));
        }
    }

private:
    long long PidOf(xcb_window_t window)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        long long pid = -1;
        if (reply && xcb_get_property_value_length(reply) == 4)
            pid = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
        free(reply);
        return pid;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t pidAtom_ = 0;
};

struct TSample {
    double mapMilliseconds;
    double paintMilliseconds;
    double cpuMilliseconds;
    long peakKiB;
};

// Ends the process if it is still there once `deadline` has passed; returns its resource use.
rusage Reap(pid_t pid, long long deadline, int& status)
{
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (NowNs() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        usleep(1000);
    }
    return usage;
}

struct TProgram {
    std::string name;
    std::vector<std::string> command;
    // How the process reports its first paint: in nanoseconds of CLOCK_MONOTONIC (a Qt window), or
    // in Windows' 100 ns units, its performance counter being CLOCK_MONOTONIC_RAW under Wine.
    bool windowsUnits;
    // The program as users start it, which neither reports its paint nor ends: it is ended once its
    // window has had time to paint, without saving anything.
    bool keepsRunning = false;
};

constexpr long long PaintGraceNs = 500'000'000;

TSample RunOnce(TMapWatch& watch, const TProgram& program)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& word : program.command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const long long startedRaw = NowNs(CLOCK_MONOTONIC_RAW);
    const long long started = NowNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program.command[0]);
    const long long deadline = started + WaitMilliseconds * 1'000'000LL;
    const std::optional<long long> mapped = watch.WaitForMap(pid, deadline);

    int status = 0;
    const rusage usage = Reap(pid, program.keepsRunning && mapped ? *mapped + PaintGraceNs : deadline, status);
    std::string text;
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (!mapped)
        throw std::runtime_error(program.name + ": no window was mapped");
    if (program.keepsRunning)
        return {(*mapped - started) / 1e6, 0, 0, usage.ru_maxrss};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program.name + " did not end after its first paint");
    long long painted = 0, cpu = 0;
    if (std::sscanf(text.c_str(), "%lld %lld", &painted, &cpu) != 2)
        throw std::runtime_error(program.name + " did not report its first paint");
    if (program.windowsUnits)
        painted = painted * 100 - startedRaw + started, cpu *= 100;
    return {(*mapped - started) / 1e6, (painted - started) / 1e6, cpu / 1e6, usage.ru_maxrss};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How far the runs scatter: the interquartile range against the median.
double Spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return values[n / 2] > 0 ? (values[n * 3 / 4] - values[n / 4]) / values[n / 2] : 0;
}

std::vector<double> Values(const std::vector<TSample>& samples, double (*measure)(const TSample&))
{
    std::vector<double> all;
    for (const TSample& s : samples) all.push_back(measure(s));
    return all;
}

double Map(const TSample& s)
{
    return s.mapMilliseconds;
}
double Paint(const TSample& s)
{
    return s.paintMilliseconds;
}
double Cpu(const TSample& s)
{
    return s.cpuMilliseconds;
}
double Memory(const TSample& s)
{
    return static_cast<double>(s.peakKiB);
}

// The median of each round's own ratio of the program to the yardstick.
double RoundRatio(const std::vector<TSample>& program, const std::vector<TSample>& yardstick,
                  double (*measure)(const TSample&))
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.size(); ++i) ratios.push_back(measure(program[i]) / measure(yardstick[i]));
    return Median(ratios);
}

void Report(const std::vector<TProgram>& programs, const std::vector<std::vector<TSample>>& runs)
{
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const auto& samples = runs[p];
        std::printf("  %-22s map %6.1f ms (spread %4.2f)", (programs[p].name + ":").c_str(),
                    Median(Values(samples, Map)), Spread(Values(samples, Map)));
        if (!programs[p].keepsRunning)
            std::printf("  paint %6.1f ms  CPU %6.1f ms (spread %4.2f)", Median(Values(samples, Paint)),
                        Median(Values(samples, Cpu)), Spread(Values(samples, Cpu)));
        else
            std::printf("%43s", "");
        std::printf("  %6.0f KiB peak RSS\n", Median(Values(samples, Memory)));
    }
    // The program is the third, the yardstick the second.
    const auto& yardstick = runs[1];
    const auto ratio = [&](const std::vector<TSample>& program, double (*measure)(const TSample&)) {
        return Median(Values(program, measure)) / Median(Values(yardstick, measure));
    };
    std::printf("  against the controls yardstick: median over median (median of the rounds' own ratios)\n");
    for (std::size_t p = 2; p < programs.size(); ++p) {
        const auto& program = runs[p];
        std::printf("    %-20s map %.3f (%.3f)", (programs[p].name + ":").c_str(), ratio(program, Map),
                    RoundRatio(program, yardstick, Map));
        if (!programs[p].keepsRunning)
            std::printf("  paint %.3f (%.3f)  CPU %.3f (%.3f)", ratio(program, Paint),
                        RoundRatio(program, yardstick, Paint), ratio(program, Cpu),
                        RoundRatio(program, yardstick, Cpu));
        std::printf("  peak RSS %.3f\n", ratio(program, Memory));
    }
}

void Measure(const std::vector<TProgram>& programs, int runs, const char* where)
{
    TMapWatch watch;
    for (const TProgram& program : programs) RunOnce(watch, program);  // warms the file cache
    std::vector<std::vector<TSample>> samples(programs.size());
    for (int i = 0; i < runs; ++i) {
        for (std::size_t p = 0; p < programs.size(); ++p) samples[p].push_back(RunOnce(watch, programs[p]));
    }
    std::printf(
        "start-up, median of %d runs of each, alternated (%s):\n"
        "launch to the window's map, to the end of its first paint, processor time until then, peak RSS\n",
        runs, where);
    Report(programs, samples);
}

std::string TemporaryFolder()
{
    std::string folder = (std::filesystem::temp_directory_path() / "bench_startup-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return folder;
}

}  // namespace

int main(int argc, char* argv[])
{
    try {
        const bool wine = argc > 2 && std::strcmp(argv[1], "--wine") == 0;
        const char* runsArgument = wine ? (argc > 3 ? argv[3] : nullptr) : (argc > 1 ? argv[1] : nullptr);
        const int runs = runsArgument ? std::max(1, std::atoi(runsArgument)) : 15;
        // The program reads its settings from a folder that has none, made once here so that making
        // it is not measured.
        const std::string folder = TemporaryFolder();
        const std::string settings = (std::filesystem::path(folder) / "passgen.INI").string();
        unsetenv("WAYLAND_DISPLAY");
        if (wine) {
            const std::filesystem::path bench = std::filesystem::absolute(argv[2]) / "bench";
            const auto exe = [&](const char* name) { return (bench / name).string(); };
            const std::string wine64 = "/usr/lib/wine/wine64";
            const std::vector<TProgram> programs = {
                {"bare window", {wine64, exe("bench_startup_win32_bare.exe")}, true},
                {"controls yardstick", {wine64, exe("bench_startup_win32_text.exe")}, true},
                {"main window", {wine64, exe("bench_startup_win32_main.exe"), "Z:" + settings}, true},
                {"passgen.exe", {wine64, folder + "/passgen.exe"}, true, true},
                // The yardstick in the designed face as named, which is not the face the program
                // shows: Wine gives the name a face without true bold or Russian letters.
                {"named face yardstick", {wine64, exe("bench_startup_win32_text.exe"), "MS Sans Serif"}, true},
            };
            // Where it finds no settings beside itself.
            std::filesystem::copy_file(std::filesystem::absolute(argv[2]) / "passgen.exe",
                                       folder + "/passgen.exe");
            Measure(programs, runs, "Wine, one Wine server kept running");
        } else {
            const TXvfb xvfb;
            setenv("DISPLAY", xvfb.Display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
            const auto program = [&](const char* name) { return (here / name).string(); };
            const std::vector<TProgram> programs = {
                {"bare window", {program("bench_startup_bare")}, false},
                {"controls yardstick", {program("bench_startup_controls")}, false},
                {"main window", {program("bench_startup_main"), settings}, false},
                {"captions as labels", {program("bench_startup_text")}, false},
            };
            Measure(programs, runs, "Xvfb, no window manager");
        }
        std::filesystem::remove_all(folder);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }
    return 0;
}
