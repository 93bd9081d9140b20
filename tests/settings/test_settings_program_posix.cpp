// The Linux program itself, run by an ordinary user from a folder that user may not write, as it is
// installed in /opt or /usr/bin: where its settings go and which file a later start reads. Run as
// root (as in CI), the test drops the program to the user nobody; run as a user, it runs the
// program as itself and takes the write permission off the folders instead. Where the program shows
// a message at its start, it runs on a virtual X screen (Xvfb) and the test presses Enter there
// (xdotool).
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t NobodyUser = 65534;
constexpr gid_t NobodyGroup = 65534;

std::optional<std::string> Content(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool CatchesTerminate(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
    }
    return false;
}

// Whether Russian system messages are installed (Debian's libc-l10n).
bool RussianSystemMessages()
{
    return std::filesystem::exists("/usr/share/locale/ru/LC_MESSAGES/libc.mo");
}

struct TRun {
    bool endedByItself = false;  // false: it was still waiting (a message box) and was killed
    std::string errors;          // its standard error
};

bool OnPath(const std::string& program)
{
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A virtual X screen of this test's own, which any local user may draw on.
class TVirtualScreen {
public:
    TVirtualScreen()
    {
        int display[2];
        if (::pipe2(display, O_CLOEXEC) != 0)
            return;
        server_ = ::fork();
        if (server_ == 0) {
            const std::string descriptor = std::to_string(::dup(display[1]));
            // Its notes on the display numbers it tried are no concern of the test's.
            const int nothing = ::open("/dev/null", O_WRONLY);
            ::dup2(nothing, STDOUT_FILENO);
            ::dup2(nothing, STDERR_FILENO);
            ::execlp("Xvfb", "Xvfb", "-displayfd", descriptor.c_str(), "-screen", "0", "800x600x24", "-nolisten",
                     "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(display[1]);
        // The number, then a line end.
        std::string number;
        char c = 0;
        while (::read(display[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(display[0]);
        if (!number.empty() && c == '\n')
            name_ = ":" + number;
    }

    ~TVirtualScreen()
    {
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
    }

    TVirtualScreen(const TVirtualScreen&) = delete;
    TVirtualScreen& operator=(const TVirtualScreen&) = delete;

    // ":<number>"; empty when the server did not start.
    const std::string& Name() const { return name_; }

    // On whatever window has the focus; a press that finds none is lost, and the caller presses again.
    void PressEnter() const
    {
        [[maybe_unused]] const int status =
            std::system(("DISPLAY=" + name_ + " xdotool key Return >/dev/null 2>&1").c_str());
    }

private:
    pid_t server_ = -1;
    std::string name_;
};

class ProgramAsUserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (DropsToNobody() && !CanDropToNobody())
            GTEST_SKIP() << "running as root, and the system does not let this process become the user nobody "
                            "(65534), so there is no ordinary user to run the program as";
        char pattern[] = "/tmp/passgen-as-user-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr) << std::strerror(errno);
        base_ = pattern;
        ::chmod(base_.c_str(), 0755);
        std::filesystem::create_directory(ProgramFolder());
        std::filesystem::copy_file(PASSGEN_PROGRAM, ProgramFolder() / "passgen");
        for (const auto& folder : {Home(), Runtime()}) {
            std::filesystem::create_directory(folder);
            ::chmod(folder.c_str(), 0700);
            GiveToUser(folder);
        }
    }

    void TearDown() override
    {
        if (base_.empty())
            return;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(base_, ignored))
            ::chmod(entry.path().c_str(), entry.is_directory() ? 0700 : 0600);
        std::filesystem::remove_all(base_, ignored);
    }

    static bool DropsToNobody() { return ::geteuid() == 0; }

    // Whether a child of this process can become nobody (a container may withhold the capability).
    static bool CanDropToNobody()
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(::setgroups(0, nullptr) == 0 && ::setgid(NobodyGroup) == 0 && ::setuid(NobodyUser) == 0 ? 0
                                                                                                            : 1);
        int status = 1;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::filesystem::path ProgramFolder() const { return base_ / "program"; }
    std::filesystem::path Beside() const { return ProgramFolder() / "passgen.INI"; }
    std::filesystem::path Home() const { return base_ / "home"; }
    // Qt's runtime folder, which it would otherwise make in /tmp and leave there.
    std::filesystem::path Runtime() const { return base_ / "runtime"; }
    std::filesystem::path UserFile() const { return Home() / "config" / "passgen" / "passgen.INI"; }

    // Root makes a path nobody's; a user running the test owns it already.
    static void GiveToUser(const std::filesystem::path& path)
    {
        if (DropsToNobody()) {
            ASSERT_EQ(::lchown(path.c_str(), NobodyUser, NobodyGroup), 0) << std::strerror(errno);
        }
    }

    // Root's own path, which nobody cannot write; a user running the test takes its write bits off.
    static void KeepFromUser(const std::filesystem::path& path)
    {
        if (!DropsToNobody()) {
            ASSERT_EQ(::chmod(path.c_str(), std::filesystem::is_directory(path) ? 0555 : 0444), 0);
        }
    }

    static void Write(const std::filesystem::path& file, const std::string& bytes)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // Starts the program as the user, waits for its window, ends the session with SIGTERM (it then
    // closes as the user closes it) and waits for it to end. A program still running after that is
    // showing a message box, which nobody will press: it is killed. On a virtual screen, the
    // messages the program shows while it starts are answered with Enter.
    TRun Run(const std::vector<std::string>& extraEnvironment = {}, const TVirtualScreen* screen = nullptr)
    {
        int errors[2];
        EXPECT_EQ(::pipe2(errors, O_CLOEXEC | O_NONBLOCK), 0);
        std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + Home().string(),
                                                "XDG_RUNTIME_DIR=" + Runtime().string(), "LC_ALL=C.UTF-8"};
        if (screen != nullptr) {
            environment.push_back("QT_QPA_PLATFORM=xcb");
            environment.push_back("DISPLAY=" + screen->Name());
        } else {
            environment.push_back("QT_QPA_PLATFORM=offscreen");
        }
        // An extra variable takes the place of the same one above.
        for (const std::string& extra : extraEnvironment) {
            const std::string name = extra.substr(0, extra.find('=') + 1);
            std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(name); });
            environment.push_back(extra);
        }
        std::vector<char*> pointers;
        for (std::string& entry : environment) pointers.push_back(entry.data());
        pointers.push_back(nullptr);
        const std::string program = (ProgramFolder() / "passgen").string();
        char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};

        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(errors[1], STDERR_FILENO);
            if (DropsToNobody() &&
                (::setgroups(0, nullptr) != 0 || ::setgid(NobodyGroup) != 0 || ::setuid(NobodyUser) != 0))
                ::_exit(126);
            ::execve(program.c_str(), arguments, pointers.data());
            ::_exit(127);
        }
        ::close(errors[1]);
        TRun run;
        const auto readErrors = [&] {
            char buffer[4096];
            for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;)
                run.errors.append(buffer, static_cast<std::size_t>(got));
        };
        for (int tries = 0; tries < 600 && !CatchesTerminate(child); ++tries) {
            ::usleep(50000);
            readErrors();
            if (screen != nullptr && !run.errors.empty() && tries % 10 == 0)
                screen->PressEnter();
        }
        EXPECT_TRUE(CatchesTerminate(child)) << "the program did not come up: " << run.errors;
        ::kill(child, SIGTERM);
        int status = 0;
        for (int tries = 0; tries < 100 && ::waitpid(child, &status, WNOHANG) == 0; ++tries) ::usleep(50000);
        if (::waitpid(child, &status, WNOHANG) == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        } else {
            run.endedByItself = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        readErrors();
        ::close(errors[0]);
        return run;
    }

    std::filesystem::path base_;
};

const std::string AdministratorsBytes = "[Checked]\r\nSpinEdit1=17\r\n; set up by the administrator\r\n";

// The settings the program saves from the administrator's file: every value carried over, the missing
// keys added.
const std::string CarriedOverStart =
    "[Checked]\r\nSpinEdit1=17\r\n; set up by the administrator\r\ncb_Namber=1\r\n";

TEST_F(ProgramAsUserTest, TheValuesBesideTheProgramCarryOverToTheUsersFile)
{
    Write(Beside(), AdministratorsBytes);
    KeepFromUser(Beside());
    KeepFromUser(ProgramFolder());

    const TRun run = Run({"XDG_CONFIG_HOME=" + (Home() / "config").string()});

    EXPECT_TRUE(run.endedByItself) << run.errors;
    EXPECT_EQ(Content(Beside()), AdministratorsBytes);
    const std::string saved = Content(UserFile()).value_or("");
    EXPECT_EQ(saved.rfind(CarriedOverStart, 0), 0u) << saved;
    EXPECT_NE(saved.find("[Form]\r\nTop="), std::string::npos) << saved;
    // New folders of the user's configuration are the user's alone.
    for (const auto& folder : {Home() / "config", UserFile().parent_path()}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
        EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
        EXPECT_EQ(info.st_uid, ::geteuid() == 0 ? NobodyUser : ::geteuid()) << folder;
    }
}

// Without $XDG_CONFIG_HOME the user's file is ~/.config/passgen/passgen.INI; with no file beside the
// program, it holds the defaults.
TEST_F(ProgramAsUserTest, NoFileBesideTheProgramMakesOneInTheUsersConfigFolder)
{
    KeepFromUser(ProgramFolder());

    const TRun run = Run();

    EXPECT_TRUE(run.endedByItself) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(Beside()));
    const std::string saved = Content(Home() / ".config" / "passgen" / "passgen.INI").value_or("");
    EXPECT_EQ(saved.rfind("[Form]\r\nTop=", 0), 0u) << saved;
    EXPECT_NE(saved.find("SpinEdit1=10\r\n"), std::string::npos) << saved;
}

TEST_F(ProgramAsUserTest, ALaterStartReadsTheUsersFile)
{
    Write(Beside(), AdministratorsBytes);
    KeepFromUser(Beside());
    KeepFromUser(ProgramFolder());
    Write(UserFile(), "[Checked]\r\nSpinEdit1=23\r\n");
    for (const auto& path : {Home() / "config", UserFile().parent_path(), UserFile()}) GiveToUser(path);

    const TRun run = Run({"XDG_CONFIG_HOME=" + (Home() / "config").string()});

    EXPECT_TRUE(run.endedByItself) << run.errors;
    EXPECT_EQ(Content(Beside()), AdministratorsBytes);
    const std::string saved = Content(UserFile()).value_or("");
    EXPECT_EQ(saved.rfind("[Checked]\r\nSpinEdit1=23\r\ncb_Namber=1\r\n", 0), 0u) << saved;
}

// A file the user may write stays the one, in a folder the user may not write.
TEST_F(ProgramAsUserTest, AFileTheUserMayWriteIsWrittenInPlace)
{
    Write(Beside(), AdministratorsBytes);
    GiveToUser(Beside());
    KeepFromUser(ProgramFolder());

    const TRun run = Run({"XDG_CONFIG_HOME=" + (Home() / "config").string()});

    EXPECT_TRUE(run.endedByItself) << run.errors;
    EXPECT_EQ(Content(Beside()).value_or("").rfind(CarriedOverStart, 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(Home() / "config"));
}

// A read-only file in a folder the user may write is a lock someone set: nothing is written anywhere,
// and the program says why, in the user's language.
TEST_F(ProgramAsUserTest, AReadOnlyFileInAWritableFolderStaysLocked)
{
    Write(Beside(), AdministratorsBytes);
    GiveToUser(ProgramFolder());
    GiveToUser(Beside());
    ASSERT_EQ(::chmod(Beside().c_str(), 0444), 0);

    const TRun run = Run({"XDG_CONFIG_HOME=" + (Home() / "config").string(), "LC_ALL=ru_RU.UTF-8"});

    EXPECT_FALSE(run.endedByItself) << "no message box was shown: " << run.errors;
    EXPECT_EQ(Content(Beside()), AdministratorsBytes);
    EXPECT_FALSE(std::filesystem::exists(Home() / "config"));
    EXPECT_NE(run.errors.find("cannot save the settings: kept the read-only settings file " + Beside().string()),
              std::string::npos)
        << run.errors;
    if (RussianSystemMessages()) {
        EXPECT_NE(run.errors.find("Отказано в доступе"), std::string::npos) << run.errors;
    }
}

// A file beside the program that this user cannot read, in a folder that takes no new file: its
// load fails, and the program says so at the start; the settings are then kept in the user's file,
// with no failure at the close, and the next start reads them from there.
class UnreadableFileBesideTest : public ProgramAsUserTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UnreadableFileBesideTest, LeavesTheSettingsToTheUsersFile)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "the message at the start is answered on a virtual screen: Xvfb and xdotool are needed";
    const bool damaged = GetParam();
    // Damaged: a UTF-16 mark and an odd number of bytes after it. Else the administrator's own.
    const std::string bytes = damaged ? std::string("\xFF\xFE[\0C", 5) : AdministratorsBytes;
    Write(Beside(), bytes);
    if (damaged)
        KeepFromUser(Beside());
    else
        ASSERT_EQ(::chmod(Beside().c_str(), DropsToNobody() ? 0600 : 0), 0);
    KeepFromUser(ProgramFolder());
    const TVirtualScreen screen;
    ASSERT_FALSE(screen.Name().empty()) << "Xvfb did not start";
    const std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + (Home() / "config").string()};

    const TRun first = Run(environment, &screen);

    EXPECT_TRUE(first.endedByItself) << first.errors;
    EXPECT_NE(first.errors.find("cannot read the settings: "), std::string::npos) << first.errors;
    EXPECT_EQ(first.errors.find("cannot save the settings: "), std::string::npos) << first.errors;
    const std::string saved = Content(UserFile()).value_or("");
    EXPECT_EQ(saved.rfind("[Form]\r\nTop=", 0), 0u) << saved;
    EXPECT_NE(saved.find("SpinEdit1=10\r\n"), std::string::npos) << saved;

    const TRun second = Run(environment, &screen);

    EXPECT_TRUE(second.endedByItself) << second.errors;
    EXPECT_EQ(second.errors.find("cannot read the settings: "), std::string::npos) << second.errors;
    ::chmod(Beside().c_str(), 0644);
    EXPECT_EQ(Content(Beside()), bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableFileBesideTest, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "Damaged" : "NotTheUsersToRead");
});

}  // namespace
