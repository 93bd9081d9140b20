// Start-up of the program beside two plain Qt Widgets windows, measured in one run: for each, the
// time from starting the process to its window's first paint, the processor time it used until
// then, and the process's peak resident memory. They run as child processes on the offscreen platform, in turn, and the medians are
// compared. The yardstick is the window that shows the main window's captions as plain labels in
// its fonts; the bare window without text shows what the fonts and text cost on top.
// Usage: bench_startup [runs]   (default 15 runs of each, after one warm-up run of each)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct TSample {
    double milliseconds;
    double cpuMilliseconds;
    long peakKiB;
};

long long NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

TSample RunOnce(const std::filesystem::path& program, const std::string& argument = {})
{
    int out[2];
    if (pipe(out) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()),
                    argument.empty() ? nullptr : const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    const long long started = NowNs();
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + path);

    std::string text;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);

    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        throw std::runtime_error(path + " did not show its window");
    long long painted = 0, cpu = 0;
    if (std::sscanf(text.c_str(), "%lld %lld", &painted, &cpu) != 2)
        throw std::runtime_error(path + " did not report its first paint");
    return {(painted - started) / 1e6, cpu / 1e6, usage.ru_maxrss};
}

template <class T>
T Median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How far the runs scatter: the interquartile range against the median. The steadier measure of
// the two decides the target.
double Spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return (values[n * 3 / 4] - values[n / 4]) / values[n / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const auto bare = here / "bench_startup_bare";
    const auto text = here / "bench_startup_text";
    const auto program = here / "bench_startup_main";

    // The program reads its settings from a folder that has none, made once here so that making it is
    // not measured.
    std::string folder = (std::filesystem::temp_directory_path() / "bench_startup-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        throw std::runtime_error("cannot make a temporary folder");
    const std::string settings = (std::filesystem::path(folder) / "passgen.INI").string();

    RunOnce(bare);  // warm the file cache
    RunOnce(text);
    RunOnce(program, settings);
    std::vector<TSample> bareRuns, textRuns, programRuns;
    for (int i = 0; i < runs; ++i) {
        bareRuns.push_back(RunOnce(bare));
        textRuns.push_back(RunOnce(text));
        programRuns.push_back(RunOnce(program, settings));
    }

    const auto values = [](const std::vector<TSample>& samples, double TSample::*measure) {
        std::vector<double> all;
        for (const TSample& s : samples) all.push_back(s.*measure);
        return all;
    };
    const auto ms = [&](const std::vector<TSample>& samples) { return Median(values(samples, &TSample::milliseconds)); };
    const auto cpu = [&](const std::vector<TSample>& samples) {
        return Median(values(samples, &TSample::cpuMilliseconds));
    };
    const auto kib = [](const std::vector<TSample>& samples) {
        std::vector<long> values;
        for (const TSample& s : samples) values.push_back(s.peakKiB);
        return Median(values);
    };
    std::filesystem::remove_all(folder);

    const double tt = ms(textRuns), pt = ms(programRuns), tc = cpu(textRuns), pc = cpu(programRuns);
    const long tm = kib(textRuns), pm = kib(programRuns);
    std::printf("start-up to first paint, median of %d runs (offscreen platform): wall time, processor time\n",
                runs);
    const auto row = [&](const char* name, const std::vector<TSample>& samples) {
        std::printf("  %-26s %7.1f ms (spread %4.2f)  %7.1f ms CPU (spread %4.2f)  %7ld KiB peak RSS\n", name,
                    ms(samples), Spread(values(samples, &TSample::milliseconds)), cpu(samples),
                    Spread(values(samples, &TSample::cpuMilliseconds)), kib(samples));
    };
    row("bare QWidget window:", bareRuns);
    row("window with the captions:", textRuns);
    row("main window:", programRuns);
    std::printf("  main against captions: time %.2f, processor time %.2f (target <= 1.05, on the steadier), "
                "memory %.2f (target <= 1.10)\n",
                pt / tt, pc / tc, static_cast<double>(pm) / static_cast<double>(tm));
    return 0;
}
