// Start-up of the Windows program beside a bare Win32 window and the yardstick (the main window's
// native controls and captions, nothing more), measured in one run under the same system: for
// each, the time from starting the process to the end of its window's first paint, and the
// processor time the process used until then, which other processes' load moves far less. They run as
// child processes in turn, so that other processes' load falls on all alike, and the medians are
// compared.
// Usage: bench_startup_win32 [runs]   (default 15 runs of each, after one warm-up run of each)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

double Milliseconds(long long ticks)
{
    static const long long frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency);
}

struct TSample {
    double milliseconds;
    double cpuMilliseconds;
};

TSample RunOnce(const std::filesystem::path& program, const std::wstring& argument = {})
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!CreatePipe(&reading, &writing, &inherited, 0))
        throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    startup.hStdOutput = writing;
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    if (!argument.empty())
        commandLine += L" \"" + argument + L"\"";
    PROCESS_INFORMATION process{};

    LARGE_INTEGER started;
    QueryPerformanceCounter(&started);
    const BOOL created = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(writing);
    if (!created) {
        CloseHandle(reading);
        throw std::runtime_error("cannot start " + program.string());
    }

    std::string text;
    char buffer[64];
    DWORD got = 0;
    while (ReadFile(reading, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(reading);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    long long painted = 0, cpu = 0;
    if (status != 0 || std::sscanf(text.c_str(), "%lld %lld", &painted, &cpu) != 2)
        throw std::runtime_error(program.string() + " did not show its window");
    return {Milliseconds(painted - started.QuadPart), cpu / 1e4};
}

struct TSummary {
    double median;
    double fastest;
    double slowest;
    double spread;  // the interquartile range against the median
};

TSummary Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = values[n / 2];
    return {median, values.front(), values.back(), (values[n * 3 / 4] - values[n / 4]) / median};
}

void PrintRow(const char* name, const std::vector<TSample>& samples)
{
    std::vector<double> wall, cpu;
    for (const TSample& s : samples) {
        wall.push_back(s.milliseconds);
        cpu.push_back(s.cpuMilliseconds);
    }
    const TSummary w = Summarise(wall), c = Summarise(cpu);
    std::printf("  %-19s %7.1f ms (%.1f-%.1f, spread %.2f)  %6.1f ms CPU (%.1f-%.1f, spread %.2f)\n", name, w.median,
                w.fastest, w.slowest, w.spread, c.median, c.fastest, c.slowest, c.spread);
}

}  // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const std::filesystem::path here = std::filesystem::path(self).parent_path();
    const auto bare = here / "bench_startup_win32_bare.exe";
    const auto yardstick = here / "bench_startup_win32_text.exe";
    const auto program = here / "bench_startup_win32_main.exe";

    // The program reads its settings from a file that does not exist, in a folder made once here
    // so that making it is not measured.
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    const auto folder =
        std::filesystem::path(temporary) / ("bench_startup_win32-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    const std::wstring settings = (folder / "passgen.INI").wstring();

    try {
        RunOnce(bare);  // warm the file cache and Wine's desktop
        RunOnce(yardstick);
        RunOnce(program, settings);
        std::vector<TSample> bareRuns, yardstickRuns, programRuns;
        std::vector<double> roundRatios, roundCpuRatios;
        for (int i = 0; i < runs; ++i) {
            bareRuns.push_back(RunOnce(bare));
            yardstickRuns.push_back(RunOnce(yardstick));
            programRuns.push_back(RunOnce(program, settings));
            roundRatios.push_back(programRuns.back().milliseconds / yardstickRuns.back().milliseconds);
            roundCpuRatios.push_back(programRuns.back().cpuMilliseconds / yardstickRuns.back().cpuMilliseconds);
        }
        std::filesystem::remove_all(folder);

        std::printf("start-up to first paint, median of %d runs of each, in turn: wall time and processor time "
                    "(min-max, spread = interquartile range / median)\n",
                    runs);
        PrintRow("bare Win32 window:", bareRuns);
        PrintRow("yardstick:", yardstickRuns);
        PrintRow("main window:", programRuns);
        // The machine's speed drifts while the runs go on; each round's two runs, one right after
        // the other, share its speed at the time, so the median of the rounds' ratios drifts least.
        const TSummary r = Summarise(roundRatios), rc = Summarise(roundCpuRatios);
        std::printf("  main against yardstick, round by round: time %.2f (%.2f-%.2f, spread %.2f), "
                    "processor time %.2f (%.2f-%.2f, spread %.2f); target <= 1.05 on the steadier\n",
                    r.median, r.fastest, r.slowest, r.spread, rc.median, rc.fastest, rc.slowest, rc.spread);
    } catch (const std::exception& error) {
        std::filesystem::remove_all(folder);
        std::fprintf(stderr, "bench_startup_win32: %s\n", error.what());
        return 1;
    }
    return 0;
}
