// The Linux program itself, run by an ordinary user from a folder that user may not write, as it is
// installed in /opt or /usr/bin: where its settings go and which file a later start reads. Run as
// root (as in CI), the test drops the program to the user nobody; run as a user, it runs the
// program as itself and takes the write permission off the folders instead. Where the program shows
// a message at its start, it runs on a virtual X screen (Xvfb) and the test presses Enter there
// (xdotool).
#include "DesktopSession.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace desktop;

std::optional<std::string> Content(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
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

class ProgramAsUserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!UserAvailable())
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

    std::filesystem::path ProgramFolder() const { return base_ / "program"; }
    std::filesystem::path Beside() const { return ProgramFolder() / "passgen.INI"; }
    std::filesystem::path Home() const { return base_ / "home"; }
    // Qt's runtime folder, which it would otherwise make in /tmp and leave there.
    std::filesystem::path Runtime() const { return base_ / "runtime"; }
    std::filesystem::path UserFile() const { return Home() / "config" / "passgen" / "passgen.INI"; }
    // What the program writes to its standard error.
    std::filesystem::path Errors() const { return base_ / "errors.log"; }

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
    // messages the program shows while it starts are answered with Enter, on whatever window has the
    // focus; a press that finds none is lost, and the next one comes half a second later.
    TRun Run(const std::vector<std::string>& extraEnvironment = {}, const TDesktopSession* screen = nullptr)
    {
        std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + Home().string(),
                                                "XDG_RUNTIME_DIR=" + Runtime().string(), "LC_ALL=C.UTF-8"};
        if (screen != nullptr) {
            environment.push_back("QT_QPA_PLATFORM=xcb");
            environment.push_back("DISPLAY=" + screen->Display());
        } else {
            environment.push_back("QT_QPA_PLATFORM=offscreen");
        }
        // An extra variable takes the place of the same one above.
        for (const std::string& extra : extraEnvironment) {
            const std::string name = extra.substr(0, extra.find('=') + 1);
            std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(name); });
            environment.push_back(extra);
        }
        std::filesystem::remove(Errors());
        TChildProcess program(AsUser({(ProgramFolder() / "passgen").string()}),
                              TChildProcess::TOptions{environment, -1, Errors().string()});
        TRun run;
        int polls = 0;
        const bool up = WaitUntil(
            [&] {
                run.errors = Content(Errors()).value_or("");
                if (screen != nullptr && !run.errors.empty() && polls++ % 25 == 0)
                    screen->Tool({"xdotool", "key", "Return"});
                return program.CatchesTerminate();
            },
            30s);
        EXPECT_TRUE(up) << "the program did not come up: " << run.errors;
        program.Signal(SIGTERM);
        if (program.WaitForEnd(5s))
            run.endedByItself = program.EndedWell();
        run.errors = Content(Errors()).value_or("");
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

// Another user (root, when the program runs as nobody) holds the lock of the file that the program
// writes in place, as `flock -x passgen.INI sleep 900` does. Ended by SIGTERM, the program does not
// wait for it: its close says that another program holds the file, and leaves it as it was.
TEST_F(ProgramAsUserTest, AFileAnotherUserHoldsLocked)
{
    Write(Beside(), AdministratorsBytes);
    GiveToUser(Beside());
    KeepFromUser(ProgramFolder());
    const int held = ::open(Beside().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0) << std::strerror(errno);
    ASSERT_EQ(::flock(held, LOCK_EX), 0) << std::strerror(errno);

    const TRun run = Run({"XDG_CONFIG_HOME=" + (Home() / "config").string()});
    ::close(held);

    EXPECT_FALSE(run.endedByItself) << "no message box was shown: " << run.errors;
    EXPECT_EQ(Content(Beside()), AdministratorsBytes);
    EXPECT_NE(run.errors.find("cannot save the settings: cannot take the turn to write in place " +
                              Beside().string() + ": another program holds it"),
              std::string::npos)
        << run.errors;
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
    if (!MissingTools({"Xvfb", "xdotool"}).empty())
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
    const TDesktopSession screen(TWindowManager::None);
    ASSERT_EQ(screen.Failure(), "");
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
