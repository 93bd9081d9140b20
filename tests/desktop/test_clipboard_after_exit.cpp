// The password on the clipboard of a real desktop, X11 under openbox and Wayland under sway: it is
// marked secret however it got there, it outlives the program's window, and it goes once another
// program copies. The program runs as people run it: its settings beside it ask for the auto-copy,
// the keyboard presses the generate button and the window is closed as a user closes it.
#include "ClipboardTexts.h"
#include "DesktopSession.h"
#include "MutterSession.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>

namespace {

using namespace desktop;

const std::string Mark = "x-kde-passwordManagerHint";
const std::string Settings =
    "[Form]\r\nTop=200\r\nLeft=300\r\n[Checked]\r\ncb_Namber=1\r\ncb_AUtoCopyToClip=1\r\n";

std::string Content(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The value of a key in the settings file's text, with its line's end; empty when missing.
std::string Line(const std::string& text, const std::string& key)
{
    const std::size_t start = text.find("\n" + key + "=");
    return start == std::string::npos ? std::string() : text.substr(start + 1, text.find('\n', start + 1) - start);
}

bool Has(const std::optional<std::string>& text, const std::string& part)
{
    return text && text->find(part) != std::string::npos;
}

// A removable medium for one test, as a USB stick is: a tmpfs mounted in a mount namespace of the
// test process's own, which nothing else sees and which ends with it. Mounting takes root.
class TMedium {
public:
    explicit TMedium(const std::filesystem::path& at) : at_(at)
    {
        std::filesystem::create_directory(at_);
        if (::geteuid() != 0)
            failure_ = "not root";
        else if (::unshare(CLONE_NEWNS) != 0 ||
                 ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                 ::mount("passgen-medium", at_.c_str(), "tmpfs", 0, "mode=0755,size=64m") != 0)
            failure_ = std::strerror(errno);
        mounted_ = failure_.empty();
    }
    TMedium(const TMedium&) = delete;
    TMedium& operator=(const TMedium&) = delete;
    ~TMedium()
    {
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }

    // Empty when it is mounted; else why it is not.
    const std::string& Failure() const { return failure_; }
    const std::filesystem::path& Path() const { return at_; }
    // Unmounts it as a user does, neither forced nor detached; 0, or the error: EBUSY while
    // something keeps it busy.
    int Unmount()
    {
        if (::umount2(at_.c_str(), 0) != 0)
            return errno;
        mounted_ = false;
        return 0;
    }

private:
    std::filesystem::path at_;
    std::string failure_;
    bool mounted_ = false;
};

// The shell command that starts the rest of its arguments in the folder `$0`, with a descriptor
// open on the file `file` there, as whatever starts a program may leave one open.
std::string InFolderWithFileOpen(const std::string& file)
{
    return "cd \"$0\" && exec \"$@\" 7<" + file;
}

// The program copied into a folder of its own with its settings file beside it, as a portable
// program keeps them.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Processes this test's children leave behind (the clipboard's keeper) become its own, to
        // be waited for and ended.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        char pattern[] = "/tmp/passgen-clipboard-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        base_ = pattern;
        ::chmod(base_.c_str(), 0755);
        std::filesystem::create_directory(Folder());
        std::filesystem::copy_file(PASSGEN_PROGRAM, Folder() / "passgen");
        std::ofstream(Folder() / "passgen.INI", std::ios::binary) << Settings;
    }

    void TearDown() override
    {
        for (pid_t left : Keepers()) ::kill(left, SIGKILL);
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }

    std::filesystem::path Folder() const { return base_ / "program"; }
    std::string Program() const { return (Folder() / "passgen").string(); }
    std::string SavedSettings() const { return Content(Folder() / "passgen.INI"); }

    // The clipboard keepers among this process's children.
    static std::vector<pid_t> Keepers()
    {
        std::vector<pid_t> found;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const std::size_t close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream fields(line.substr(close + 2));
            char state = 0;
            pid_t parent = 0;
            fields >> state >> parent;
            const std::string command = Content(entry.path() / "cmdline");
            if (parent == ::getpid() && state != 'Z' && command.find("--keep-clipboard") != std::string::npos)
                found.push_back(std::stoi(name));
        }
        return found;
    }

    std::filesystem::path base_;
};

class ClipboardOnX11 : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        const std::string missing = MissingTools({"Xvfb", "openbox", "xprop", "xdotool", "xclip"});
        ASSERT_TRUE(missing.empty()) << "missing " << missing << " (scripts/deps.sh installs them)";
        ProgramFolderTest::SetUp();
        session_.emplace(TWindowManager::Openbox, base_.string());
        ASSERT_EQ(session_->Failure(), "");
        std::filesystem::create_directory(base_ / "runtime");
        ::chmod((base_ / "runtime").c_str(), 0700);
    }

    void TearDown() override
    {
        program_.reset();
        ProgramFolderTest::TearDown();
        session_.reset();
    }

    // Starts the program by `command` (empty: the program in its folder) with `display` in $DISPLAY
    // (empty: the session's), and waits for its window; its id.
    std::string Start(std::vector<std::string> command = {}, const std::string& display = {})
    {
        const std::vector<std::string> environment{
            "DISPLAY=" + (display.empty() ? session_->Display() : display), "QT_QPA_PLATFORM=xcb",
            "HOME=" + base_.string(), "XDG_RUNTIME_DIR=" + (base_ / "runtime").string(), "LC_ALL=C.UTF-8"};
        program_.emplace(
            command.empty() ? std::vector<std::string>{Program()} : std::move(command),
            TChildProcess::TOptions{EnvironmentWith(environment), -1, (base_ / "passgen.log").string()});
        std::string window;
        EXPECT_TRUE(WaitUntil([&] {
            window = session_->Tool({"xdotool", "search", "--name", "Генератор паролей"}).value_or("");
            return !window.empty();
        })) << "the window did not show";
        window = window.substr(0, window.find('\n'));
        session_->Tool({"xdotool", "windowactivate", "--sync", window});
        return window;
    }

    std::optional<std::string> Clipboard(const std::string& selection = "clipboard",
                                         const std::string& type = {}) const
    {
        std::vector<std::string> command{"xclip", "-o", "-selection", selection};
        if (!type.empty())
            command.insert(command.end(), {"-t", type});
        return session_->Tool(command);
    }

    // Presses Enter in the window and waits for the auto-copy; the password.
    std::string Generate()
    {
        session_->Tool({"xdotool", "key", "Return"});
        std::string password;
        EXPECT_TRUE(WaitUntil([&] {
            password = Clipboard().value_or("");
            return password.size() == 10;
        })) << "no password was copied";
        return password;
    }

    // Closes the window as a user does and waits for the program to end.
    void Close(const std::string& window)
    {
        session_->Tool({"xdotool", "windowactivate", "--sync", window, "key", "alt+F4"});
        ASSERT_TRUE(program_->WaitForEnd(10s)) << "the program did not end";
        EXPECT_TRUE(program_->EndedWell());
    }

    // Another program copies: xclip, which stays to serve it until the session ends.
    void AnotherProgramCopies() const
    {
        ASSERT_TRUE(session_->Tool({"sh", "-c", "printf other | xclip -i -selection clipboard >/dev/null 2>&1"}));
    }

    std::optional<TDesktopSession> session_;
    std::optional<TChildProcess> program_;
};

TEST_F(ClipboardOnX11, ThePasswordOutlivesTheProgramUntilAnotherProgramCopies)
{
    const std::string window = Start();
    const std::string password = Generate();
    ASSERT_TRUE(Has(Clipboard("clipboard", "TARGETS"), Mark));

    Close(window);

    EXPECT_EQ(Clipboard(), password);
    EXPECT_TRUE(Has(Clipboard("clipboard", "TARGETS"), Mark));
    const std::vector<pid_t> keepers = Keepers();
    ASSERT_EQ(keepers.size(), 1u);
    // The password reached the keeper through a socket, not where other users' programs see it.
    // (Its environment is for root alone to read: the keeper is not dumpable.)
    const std::string keeper = "/proc/" + std::to_string(keepers[0]);
    EXPECT_NE(Content(keeper + "/cmdline").find("--keep-clipboard"), std::string::npos);
    // ps, top and pgrep show it by the program's name: its command's and its arguments' first.
    EXPECT_EQ(Content(keeper + "/comm"), "passgen\n");
    EXPECT_EQ(Content(keeper + "/cmdline").substr(0, 8), std::string("passgen", 8));
    for (const char* shown : {"/cmdline", "/environ"})
        EXPECT_EQ(Content(keeper + shown).find(password), std::string::npos) << shown;

    AnotherProgramCopies();
    int status = 1;
    EXPECT_TRUE(WaitUntil([&] { return ::waitpid(keepers[0], &status, WNOHANG) == keepers[0]; }))
        << "the keeper still runs after another program copied";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Clipboard(), "other");
}

TEST_F(ClipboardOnX11, NothingIsKeptOnceAnotherProgramHasCopied)
{
    const std::string window = Start();
    Generate();
    AnotherProgramCopies();
    ASSERT_TRUE(WaitUntil([&] { return Clipboard() == "other"; }));

    Close(window);

    EXPECT_TRUE(Keepers().empty());
    EXPECT_EQ(Clipboard(), "other");
}

// What the user selects in the field, by a double-click or with the keyboard, X11 offers as the
// selection the middle button pastes: marked, as the clipboard is.
TEST_F(ClipboardOnX11, ThePasswordSelectedIsOfferedMarked)
{
    const std::string window = Start();
    const std::string password = Generate();
    const std::vector<std::string> doubleClick{"xdotool", "mousemove", "--window", window, "60",
                                               "26",      "click",     "--repeat", "2",    "1"};
    for (const auto& select : {doubleClick, std::vector<std::string>{"xdotool", "key", "End", "shift+Home"}}) {
        SCOPED_TRACE(select[1]);
        ASSERT_TRUE(session_->Tool({"sh", "-c", "printf other | xclip -i -selection primary >/dev/null 2>&1"}));
        ASSERT_TRUE(WaitUntil([&] { return Clipboard("primary") == "other"; }));

        session_->Tool(select);

        std::optional<std::string> selected;
        EXPECT_TRUE(WaitUntil([&] { return (selected = Clipboard("primary")) == password; }))
            << selected.value_or("");
        EXPECT_TRUE(Has(Clipboard("primary", "TARGETS"), Mark)) << Clipboard("primary", "TARGETS").value_or("");
    }
    Close(window);
}

// A portable copy on a USB stick, started from its folder with a descriptor left open there:
// the keeper keeps the medium busy with none of them, so that it unmounts once the program has
// ended, and the password stays.
TEST_F(ClipboardOnX11, TheKeeperKeepsNoMediumBusy)
{
    TMedium medium(base_ / "medium");
    if (!medium.Failure().empty())
        GTEST_SKIP() << "cannot mount a tmpfs as the program's medium: " << medium.Failure();
    for (const char* file : {"passgen", "passgen.INI"})
        std::filesystem::copy_file(Folder() / file, medium.Path() / file);
    const std::string window =
        Start({"sh", "-c", InFolderWithFileOpen("passgen.INI"), medium.Path().string(), "./passgen"});
    const std::string password = Generate();

    Close(window);

    ASSERT_EQ(Keepers().size(), 1u);
    const int unmounted = medium.Unmount();
    EXPECT_EQ(unmounted, 0) << std::strerror(unmounted);
    EXPECT_TRUE(Clipboard() == password) << "the password did not stay";
}

// Qt's -display puts the program on another display than $DISPLAY names: the keeper serves the
// password there, where the user copied it, and leaves the other display's clipboard alone.
TEST_F(ClipboardOnX11, TheKeeperServesTheDisplayTheProgramIsOn)
{
    TXServer other;
    ASSERT_TRUE(other.Started());
    const std::vector<std::string> onOther = EnvironmentWith({"DISPLAY=" + other.Display()});
    ASSERT_TRUE(Output({"sh", "-c", "printf other | xclip -i -selection clipboard >/dev/null 2>&1"}, onOther));
    const std::string window = Start({Program(), "-display", session_->Display()}, other.Display());
    const std::string password = Generate();

    Close(window);

    EXPECT_TRUE(Clipboard() == password) << "the password did not stay on the program's display";
    EXPECT_TRUE(Output({"xclip", "-o", "-selection", "clipboard"}, onOther) == "other")
        << "the other display's clipboard changed";
}

enum class TCompositor { Sway, Mutter };

void PrintTo(TCompositor compositor, std::ostream* out)
{
    *out << (compositor == TCompositor::Sway ? "sway" : "mutter");
}

// The program on a headless Wayland compositor of its own, natively, as the user nobody.
class WaylandProgramTest : public ProgramFolderTest {
protected:
    virtual TCompositor Compositor() const = 0;
    void SetUp() override
    {
        if (!UserAvailable())
            GTEST_SKIP() << "running as root, and the system does not let this process become the user nobody "
                            "(65534); Wayland compositors refuse to run as root";
        const bool sway = Compositor() == TCompositor::Sway;
        const std::string missing = sway ? TSwaySession::Missing() : TMutterSession::Missing();
        ASSERT_TRUE(missing.empty()) << "missing " << missing << " (scripts/deps.sh installs them)";
        ProgramFolderTest::SetUp();
        for (const auto& path : {Folder(), Folder() / "passgen.INI"}) GiveToUser(path);
        if (sway)
            session_ = std::make_unique<TSwaySession>(base_);
        else
            session_ = std::make_unique<TMutterSession>(base_);
        ASSERT_EQ(session_->Failure(), "");
    }

    void TearDown() override
    {
        copier_.reset();
        program_.reset();
        session_.reset();
        ProgramFolderTest::TearDown();
    }

    // sway lists the windows it shows, with their app ids.
    bool WindowShown() const
    {
        return Has(session_->Tool({"swaymsg", "-t", "get_tree"}), "\"app_id\": \"" PASSGEN_APP_ID "\"");
    }

    // Starts the program by `command` (empty: the program in its folder, as the user), its errors to
    // `errors` (empty: the log file), and on sway, which lists its windows, waits for its window.
    // Qt's EGL client buffers are left out (the windows draw into shared memory either way): Mesa's
    // driver keeps a block that LeakSanitizer reports at every exit of the sanitizer build, from a
    // library unloaded by then, which no suppression can name.
    void Start(std::vector<std::string> command = {}, const std::string& errors = {})
    {
        const std::vector<std::string> environment =
            session_->Environment({"QT_QPA_PLATFORM=wayland", "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none"});
        program_.emplace(command.empty() ? AsUser({Program()}) : std::move(command),
                         TChildProcess::TOptions{environment, -1, errors.empty() ? Log() : errors});
        if (Compositor() == TCompositor::Sway) {
            ASSERT_TRUE(WaitUntil([&] { return WindowShown(); }))
                << "no native window with the app id " PASSGEN_APP_ID;
        }
    }

    // Presses Enter in the window until the auto-copy gives a password; the password. The keyboard a
    // test types with comes and goes with each run, and the window may not have it in time for the
    // first key.
    std::string Generate() const
    {
        std::string password;
        for (int tries = 0; tries < 20 && password.size() != 10; ++tries) {
            session_->Press("Return");
            WaitUntil([&] { return (password = session_->Paste().value_or("")).size() == 10; }, 1s);
        }
        EXPECT_EQ(password.size(), 10u) << "no password was copied";
        return password;
    }

    // Closes the window as the compositor's own close does; on sway, waits until it has gone.
    void Close() const
    {
        session_->CloseWindow();
        if (Compositor() == TCompositor::Sway) {
            EXPECT_TRUE(WaitUntil([&] { return !WindowShown(); })) << "the window did not go";
        }
    }

    // Another program copies, and stays to serve it until the test ends.
    void AnotherProgramCopies()
    {
        copier_.emplace(AsUser(session_->CopyCommand("other")),
                        TChildProcess::TOptions{session_->Environment(), -1, {}, -1});
    }

    std::string Log() const { return (base_ / "passgen.log").string(); }

    std::unique_ptr<TWaylandSession> session_;
    std::optional<TChildProcess> program_;
    std::optional<TChildProcess> copier_;
};

class ProgramOnWayland : public WaylandProgramTest, public ::testing::WithParamInterface<TCompositor> {
protected:
    TCompositor Compositor() const override { return GetParam(); }
};

// The process that stays to serve the password after the close, on sway: what it tells its
// terminal, and what it lets go of. (GNOME keeps its own copy of what a program ended by Ctrl+C
// served, so the clipboard could not be seen to empty there.)
class ProgramOnSway : public WaylandProgramTest {
protected:
    TCompositor Compositor() const override { return TCompositor::Sway; }
};

TEST_P(ProgramOnWayland, ShowsNativelyMarksEveryCopyKeepsItsPlaceAndThePasswordOutlivesTheWindow)
{
    Start();
    const std::string password = Generate();
    ASSERT_EQ(password.size(), 10u);
    EXPECT_TRUE(Has(session_->Paste(false, true), Mark));

    // Selected with the keyboard, the password is offered as the selection the middle button pastes.
    std::optional<std::string> selected;
    for (int tries = 0; tries < 10 && selected != password; ++tries) {
        session_->Press("End");
        session_->Press("Home", "shift");
        WaitUntil([&] { return (selected = session_->Paste(true)) == password; }, 1s);
    }
    EXPECT_EQ(selected, password) << "the selection holds " << selected.value_or("nothing");
    EXPECT_TRUE(Has(session_->Paste(true, true), Mark)) << session_->Paste(true, true).value_or("");

    Close();
    ASSERT_TRUE(WaitUntil([&] {
        return Line(SavedSettings(), "cb_Namber").size() > 0 && Line(SavedSettings(), "SpinEdit1").size() > 0;
    })) << "the window did not close";
    EXPECT_EQ(Line(SavedSettings(), "Top"), "Top=200\r\n");
    EXPECT_EQ(Line(SavedSettings(), "Left"), "Left=300\r\n");

    EXPECT_EQ(session_->Paste(), password);
    EXPECT_TRUE(Has(session_->Paste(false, true), Mark));

    AnotherProgramCopies();
    EXPECT_TRUE(program_->WaitForEnd(10s)) << "the program still runs after another program copied";
    EXPECT_TRUE(program_->EndedWell());
    EXPECT_EQ(session_->Paste(), "other");
    // Its errors went to a file, not a terminal: nothing to tell.
    EXPECT_EQ(Content(Log()).find(ClipboardTexts::StillServing), std::string::npos);
}

// A terminal of the test's own, as a shell has one: a program started on it as its foreground job
// gets the Ctrl+C typed there.
class TTerminal {
public:
    TTerminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
            path_ = ::ptsname(master_);
    }
    TTerminal(const TTerminal&) = delete;
    TTerminal& operator=(const TTerminal&) = delete;
    ~TTerminal()
    {
        if (master_ >= 0)
            ::close(master_);
    }

    // Empty when there is none.
    const std::string& Path() const { return path_; }

    // The command line that runs `command` in a session of its own, the terminal its controlling
    // terminal, standard input and errors.
    std::vector<std::string> Running(const std::vector<std::string>& command) const
    {
        std::vector<std::string> line{"sh", "-c", "exec setsid --ctty \"$@\" <\"$0\" 2>\"$0\"", path_};
        line.insert(line.end(), command.begin(), command.end());
        return line;
    }

    // All the terminal has shown so far.
    const std::string& Shown()
    {
        pollfd readable{master_, POLLIN, 0};
        char buffer[4096];
        ssize_t got = 0;
        while (::poll(&readable, 1, 0) > 0 && (got = ::read(master_, buffer, sizeof buffer)) > 0)
            shown_.append(buffer, static_cast<std::size_t>(got));
        return shown_;
    }

    void Type(const std::string& keys) const
    {
        EXPECT_EQ(::write(master_, keys.data(), keys.size()), std::ssize(keys));
    }

private:
    int master_;
    std::string path_;
    std::string shown_;
};

// Started from a terminal, the program's process stays after the window has closed, to serve the
// password, and the shell's prompt waits for it: the program says why on the terminal, and that
// Ctrl+C removes the password, which it does.
TEST_F(ProgramOnSway, TellsTheTerminalItStaysAndCtrlCRemovesThePassword)
{
    TTerminal terminal;
    ASSERT_FALSE(terminal.Path().empty()) << "no terminal: " << std::strerror(errno);
    Start(terminal.Running(AsUser({Program()})), "/dev/null");
    Generate();
    EXPECT_EQ(terminal.Shown().find(ClipboardTexts::StillServing), std::string::npos);

    Close();

    EXPECT_TRUE(WaitUntil([&] {
        return terminal.Shown().find(ClipboardTexts::StillServing) != std::string::npos;
    })) << "the terminal was not told; it shows: "
        << terminal.Shown();
    ASSERT_TRUE(program_->Running());
    terminal.Type("\x03");
    EXPECT_TRUE(program_->WaitForEnd(10s)) << "Ctrl+C did not end the program";
    EXPECT_FALSE(session_->Paste()) << "the password stayed on the clipboard";
}

// Started in the background from a terminal (`passgen &`), the program leaves the prompt free and
// Ctrl+C typed there would not reach it: nothing to tell.
TEST_F(ProgramOnSway, TellsTheTerminalNothingWhenStartedInTheBackground)
{
    TTerminal terminal;
    ASSERT_FALSE(terminal.Path().empty()) << "no terminal: " << std::strerror(errno);
    std::vector<std::string> shell{"sh", "-c", "set -m; \"$@\" & wait", "sh"};
    for (const std::string& part : AsUser({Program()})) shell.push_back(part);
    Start(terminal.Running(shell), "/dev/null");
    Generate();
    Close();

    AnotherProgramCopies();
    EXPECT_TRUE(program_->WaitForEnd(10s)) << "the program still runs after another program copied";
    EXPECT_EQ(terminal.Shown().find(ClipboardTexts::StillServing), std::string::npos);
}

// Started in a folder on a removable medium, with a descriptor left open there, the process that
// stays to serve the password lets go of both: the medium unmounts while the password stays. (Its
// executable it cannot leave: the program here lives elsewhere.)
TEST_F(ProgramOnSway, TheProcessThatStaysKeepsNoMediumBusy)
{
    TMedium medium(base_ / "medium");
    if (!medium.Failure().empty())
        GTEST_SKIP() << "cannot mount a tmpfs as the program's folder: " << medium.Failure();
    std::ofstream(medium.Path() / "file") << "open";
    std::vector<std::string> command{"sh", "-c", InFolderWithFileOpen("file"), medium.Path().string()};
    for (const std::string& part : AsUser({Program()})) command.push_back(part);
    Start(command);
    const std::string password = Generate();

    Close();

    int unmounted = 0;
    EXPECT_TRUE(WaitUntil([&] { return (unmounted = medium.Unmount()) == 0; }, 5s)) << std::strerror(unmounted);
    EXPECT_TRUE(program_->Running());
    EXPECT_TRUE(session_->Paste() == password) << "the password did not stay";
}

INSTANTIATE_TEST_SUITE_P(Compositors, ProgramOnWayland, ::testing::Values(TCompositor::Sway, TCompositor::Mutter),
                         [](const auto& info) { return info.param == TCompositor::Sway ? "sway" : "mutter"; });

}  // namespace
