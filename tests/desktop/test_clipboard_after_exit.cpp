// The password on the clipboard of a real desktop, X11 under openbox and Wayland under sway: it is
// marked secret however it got there, it outlives the program's window, and it goes once another
// program copies. The program runs as people run it: its settings beside it ask for the auto-copy,
// the keyboard presses the generate button and the window is closed as a user closes it.
#include "DesktopSession.h"
#include "MutterSession.h"
#include "WaylandSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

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

    // Starts the program and waits for its window; its id.
    std::string Start()
    {
        std::vector<std::string> environment = session_->Environment();
        environment.insert(environment.end(),
                           {"QT_QPA_PLATFORM=xcb", "HOME=" + base_.string(),
                            "XDG_RUNTIME_DIR=" + (base_ / "runtime").string(), "LC_ALL=C.UTF-8"});
        program_.emplace(
            std::vector<std::string>{Program()},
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

enum class TCompositor { Sway, Mutter };

void PrintTo(TCompositor compositor, std::ostream* out)
{
    *out << (compositor == TCompositor::Sway ? "sway" : "mutter");
}

class ProgramOnWayland : public ProgramFolderTest, public ::testing::WithParamInterface<TCompositor> {
protected:
    void SetUp() override
    {
        if (!UserAvailable())
            GTEST_SKIP() << "running as root, and the system does not let this process become the user nobody "
                            "(65534); Wayland compositors refuse to run as root";
        const bool sway = GetParam() == TCompositor::Sway;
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

    std::unique_ptr<TWaylandSession> session_;
    std::optional<TChildProcess> program_;
    std::optional<TChildProcess> copier_;
};

TEST_P(ProgramOnWayland, ShowsNativelyMarksEveryCopyKeepsItsPlaceAndThePasswordOutlivesTheWindow)
{
    program_.emplace(AsUser({Program()}),
                     TChildProcess::TOptions{session_->Environment({"QT_QPA_PLATFORM=wayland"}), -1,
                                             (base_ / "passgen.log").string()});
    if (GetParam() == TCompositor::Sway) {
        ASSERT_TRUE(WaitUntil([&] { return WindowShown(); }))
            << "no native window with the app id " PASSGEN_APP_ID;
    }

    // The keyboard a test types with comes and goes with each run; the window may not have it in time
    // for the first key, so Enter is pressed until a password arrives.
    std::string password;
    for (int tries = 0; tries < 20 && password.size() != 10; ++tries) {
        session_->Press("Return");
        WaitUntil([&] { return (password = session_->Paste().value_or("")).size() == 10; }, 1s);
    }
    ASSERT_EQ(password.size(), 10u) << "no password was copied";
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

    session_->CloseWindow();
    ASSERT_TRUE(WaitUntil([&] {
        return Line(SavedSettings(), "cb_Namber").size() > 0 && Line(SavedSettings(), "SpinEdit1").size() > 0;
    })) << "the window did not close";
    if (GetParam() == TCompositor::Sway) {
        EXPECT_TRUE(WaitUntil([&] { return !WindowShown(); })) << "the window did not go";
    }
    EXPECT_EQ(Line(SavedSettings(), "Top"), "Top=200\r\n");
    EXPECT_EQ(Line(SavedSettings(), "Left"), "Left=300\r\n");

    EXPECT_EQ(session_->Paste(), password);
    EXPECT_TRUE(Has(session_->Paste(false, true), Mark));

    copier_.emplace(AsUser(session_->CopyCommand("other")),
                    TChildProcess::TOptions{session_->Environment(), -1, {}, -1});
    EXPECT_TRUE(program_->WaitForEnd(10s)) << "the program still runs after another program copied";
    EXPECT_TRUE(program_->EndedWell());
    EXPECT_EQ(session_->Paste(), "other");
}

INSTANTIATE_TEST_SUITE_P(Compositors, ProgramOnWayland, ::testing::Values(TCompositor::Sway, TCompositor::Mutter),
                         [](const auto& info) { return info.param == TCompositor::Sway ? "sway" : "mutter"; });

}  // namespace
