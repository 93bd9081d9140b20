// The Linux program on an X server of its own, changed as a user changes it (keys typed into its
// window), then ended without any close: killed, or its X server gone, as when a session crashes or
// ends its display first. The change is in the settings file all the same.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts `arguments` with `environment` (or this process's) and returns its process id. The
// descriptor `keepOpen` is left open in the child; what it prints goes to `log`, if given.
pid_t Start(std::vector<std::string> arguments, const std::vector<std::string>* environment = nullptr,
            int keepOpen = -1, const std::filesystem::path& log = {})
{
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment ? *environment : std::vector<std::string>{};
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (keepOpen >= 0)
            ::fcntl(keepOpen, F_SETFD, 0);
        if (!log.empty()) {
            const int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(output, STDOUT_FILENO);
            ::dup2(output, STDERR_FILENO);
        }
        if (environment)
            ::execve(argv[0], argv.data(), envp.data());
        else
            ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// Whether the process ended within `tenths` tenths of a second; it is reaped then, and its id
// forgotten.
bool Ended(pid_t& process, int tenths)
{
    for (int tries = 0; tries < tenths; ++tries) {
        if (::waitpid(process, nullptr, WNOHANG) == process) {
            process = -1;
            return true;
        }
        ::usleep(100000);
    }
    return false;
}

// Asks the process to end with `signal`, then ends it for sure.
void Stop(pid_t& process, int signal)
{
    if (process <= 0)
        return;
    ::kill(process, signal);
    if (!Ended(process, 100)) {
        ::kill(process, SIGKILL);
        ::waitpid(process, nullptr, 0);
        process = -1;
    }
}

// The first line a shell command prints.
std::string FirstLineOf(const std::string& command)
{
    std::string line;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, pipe))
            line = buffer;
        ::pclose(pipe);
    }
    return line.substr(0, line.find('\n'));
}

// Whether the process has taken SIGTERM over, the last thing the program does before its window
// shows.
bool CatchesTerminate(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
    }
    return false;
}

// What ends the program: a kill of its own, or its X server going away.
enum class TKilled { Program, XServer };

class ProgramKilledTest : public ::testing::TestWithParam<TKilled> {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool"})
            ASSERT_FALSE(FirstLineOf(std::string("command -v ") + tool).empty())
                << tool << " is missing: scripts/deps.sh installs it";
        char pattern[] = "/tmp/passgen-killed-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr) << std::strerror(errno);
        folder_ = pattern;
        std::filesystem::copy_file(PASSGEN_PROGRAM, folder_ / "passgen");
        std::filesystem::create_directory(folder_ / "home");
        std::filesystem::create_directory(folder_ / "runtime");
        std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);
        ASSERT_NO_FATAL_FAILURE(StartXServer());
    }

    void TearDown() override
    {
        Stop(program_, SIGKILL);
        Stop(xServer_, SIGTERM);  // so it removes its socket and lock file
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Xvfb picks a display nobody uses and writes its number down a pipe once it takes clients.
    void StartXServer()
    {
        int pipe[2];
        ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
        xServer_ = Start(
            {"Xvfb", "-displayfd", std::to_string(pipe[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
            nullptr, pipe[1], folder_ / "xvfb.log");
        ::close(pipe[1]);
        // Read to the end of the line: Xvfb writes the number and its newline apart, and gives up if
        // the pipe is gone in between.
        std::string number;
        char c;
        while (::read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipe[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
    }

    // The program, with its settings file beside it, as a portable copy keeps it.
    void StartProgram()
    {
        std::ofstream(Settings(), std::ios::binary) << "[Form]\r\nTop=0\r\nLeft=0\r\n";
        const std::vector<std::string> environment = {"PATH=/usr/bin:/bin",
                                                      "HOME=" + (folder_ / "home").string(),
                                                      "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(),
                                                      "DISPLAY=" + display_,
                                                      "QT_QPA_PLATFORM=xcb",
                                                      "LC_ALL=C.UTF-8"};
        program_ = Start({(folder_ / "passgen").string()}, &environment);
        for (int tries = 0; tries < 600 && !CatchesTerminate(program_); ++tries) ::usleep(50000);
        ASSERT_TRUE(CatchesTerminate(program_)) << "the program did not come up on " << display_;
    }

    // Keys as the user types them: the window gets the focus, which starts on the password field;
    // Tab moves to the length box, whose text is then selected, and 23 replaces it.
    void TypeLength()
    {
        const std::string xdotool = "DISPLAY=" + display_ + " xdotool ";
        std::string window;
        for (int tries = 0; tries < 300 && window.empty(); ++tries) {
            window = FirstLineOf(xdotool + "search --onlyvisible --name '^Генератор паролей$' 2>/dev/null");
            if (window.empty())
                ::usleep(100000);
        }
        ASSERT_FALSE(window.empty()) << "no window of the program's on " << display_;
        ASSERT_EQ(std::system((xdotool + "windowfocus --sync " + window + " key Tab 2 3").c_str()), 0);
    }

    // Waits, as long as a loaded machine may need, for the settings file to hold `line`.
    bool SettingsCome(const std::string& line) const
    {
        for (int tries = 0; tries < 200; ++tries) {
            if (ReadFile(Settings()).find(line) != std::string::npos)
                return true;
            ::usleep(100000);
        }
        return false;
    }

    std::filesystem::path Settings() const { return folder_ / "passgen.INI"; }

    std::filesystem::path folder_;
    std::string display_;
    pid_t xServer_ = -1;
    pid_t program_ = -1;
};

TEST_P(ProgramKilledTest, AChangeIsOnDiskBeforeTheProgramEnds)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(TypeLength());
    // On disk while the program runs, with no close of the window: no save at the end is needed.
    EXPECT_TRUE(SettingsCome("SpinEdit1=23\r\n")) << ReadFile(Settings());

    if (GetParam() == TKilled::Program) {
        ::kill(program_, SIGKILL);
    } else {
        // The program's connection breaks, and Qt ends it at once.
        ::kill(xServer_, SIGTERM);
        EXPECT_TRUE(Ended(xServer_, 300));
    }
    EXPECT_TRUE(Ended(program_, 300));
    const std::string saved = ReadFile(Settings());
    EXPECT_NE(saved.find("SpinEdit1=23\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("cb_AUtoCopyToClip=0\r\n[Enabled]\r\n"), std::string::npos) << saved;  // whole
}

INSTANTIATE_TEST_SUITE_P(Kills, ProgramKilledTest, ::testing::Values(TKilled::Program, TKilled::XServer),
                         [](const ::testing::TestParamInfo<TKilled>& info) {
                             return info.param == TKilled::Program ? std::string("ProgramKilled")
                                                                   : std::string("XServerGone");
                         });

}  // namespace
