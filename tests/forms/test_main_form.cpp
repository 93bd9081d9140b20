#include "MainForm.h"
#include "RecordingView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using enum TBox;

const std::string ReadFailed = "#204 Невозможно прочитать файл конфигурации!  ";
const std::string WriteFailed = "#203 Невозможно сохранить файл конфигурации!  ";

// A numbered message's first line, its own text; the second names the file and the system's reason.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Hands out a fixed byte over and over: enough for the logic, which does not judge randomness.
class TSteadySource final : public TRandomSource {
public:
    void Fill(std::span<std::uint8_t> bytes) override
    {
        for (std::uint8_t& byte : bytes) byte = next++;
    }
    std::uint8_t next = 0;
};

// The window's logic over a recording view, with its settings file in a fresh folder.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("passgen-forms-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path File() const { return folder / "passgen.INI"; }
    void WriteSettings(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
    std::string ReadSettings() const
    {
        std::ifstream in(File(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TMainForm& Create(TRandomSourceFactory random = [] { return std::make_unique<TSteadySource>(); })
    {
        form = std::make_unique<TMainForm>(view, File(), std::move(random), *io);
        form->FormCreate();
        return *form;
    }

    std::filesystem::path folder;
    TRecordingView view;
    TFileIo* io = &SystemFileIo();
    std::unique_ptr<TMainForm> form;
};

// Standard error as the program would have written it during `act`.
template <class F>
std::string StandardErrorOf(F act)
{
    ::testing::internal::CaptureStderr();
    act();
    return ::testing::internal::GetCapturedStderr();
}

TEST_F(MainFormTest, TheViewStartsInTheDesignedStateAndShowsWhatLoads)
{
    form = std::make_unique<TMainForm>(view, File());
    for (TBox box : AllBoxes) {
        EXPECT_FALSE(view.Box(box).checked) << BoxName(box);
        EXPECT_TRUE(view.Box(box).enabled) << BoxName(box);
    }

    form->FormCreate();
    const std::pair<TBox, TRecordingView::TBoxState> expected[] = {
        {cb_Namber, {true, true}},      {cb_LatinAlf, {true, true}},        {cb_PropLat, {true, true}},
        {cb_StrochLat, {true, true}},   {cb_RusAlf, {false, true}},         {cb_PropRus, {false, false}},
        {cb_StrochRus, {false, false}}, {cb_AUtoCopyToClip, {false, true}},
    };
    for (const auto& [box, state] : expected) {
        EXPECT_EQ(view.Box(box).checked, state.checked) << BoxName(box);
        EXPECT_EQ(view.Box(box).enabled, state.enabled) << BoxName(box);
    }
    EXPECT_EQ(view.placedAt, (std::vector<TPoint>{{50, 50}}));
    EXPECT_EQ(view.strength.text, "Стойкость: 59 бит (слабый)");
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(view.generateEnabled);
}

TEST_F(MainFormTest, LoadedLengthShowsInTheBox)
{
    WriteSettings("[Checked]\nSpinEdit1=999\n");
    Create();
    EXPECT_EQ(view.lengthText, u"50");
    EXPECT_EQ(form->Options().Length(), 50);
}

TEST_F(MainFormTest, ClicksRunTheRulesAndEveryChangeShows)
{
    Create();
    form->BoxClick(cb_RusAlf, true);  // the worked cascade
    EXPECT_FALSE(view.Box(cb_LatinAlf).checked);
    EXPECT_FALSE(view.Box(cb_PropLat).enabled);
    EXPECT_TRUE(view.Box(cb_PropLat).checked);
    EXPECT_TRUE(view.Box(cb_PropRus).checked && view.Box(cb_PropRus).enabled);
    EXPECT_TRUE(view.Box(cb_StrochRus).checked && view.Box(cb_StrochRus).enabled);
    EXPECT_EQ(view.strength.text, "Стойкость: 62 бит (слабый)");  // 74 characters, length 10
}

// Focus leaving a box runs a rule only where the model says the box has one.
TEST_F(MainFormTest, LeavingABoxRunsItsExitRule)
{
    WriteSettings("[Checked]\ncb_PropLat=0\n");  // Latin checked, upper case off
    Create();
    ASSERT_FALSE(view.Box(cb_PropLat).checked);
    form->BoxExit(cb_Namber);
    EXPECT_FALSE(view.Box(cb_PropLat).checked);
    form->BoxExit(cb_LatinAlf);
    EXPECT_TRUE(view.Box(cb_PropLat).checked);
}

TEST_F(MainFormTest, GenerateShowsAPasswordOfTheTypedLengthAndCopiesOnlyWhenAsked)
{
    WriteSettings("[Checked]\ncb_LatinAlf=0\n");  // digits alone
    Create();
    view.lengthText = u"99";  // typed, Enter pressed at once
    form->BitBtn1Click();
    ASSERT_EQ(view.passwords.size(), 1u);
    EXPECT_EQ(view.passwords[0].size(), 50u);
    EXPECT_EQ(view.passwords[0].find_first_not_of(u"0123456789"), std::u16string::npos);
    EXPECT_TRUE(view.clipboard.empty());
    EXPECT_EQ(form->Options().Length(), 50);

    form->BoxClick(cb_AUtoCopyToClip, true);
    view.lengthText = u"3";
    form->BitBtn1Click();
    ASSERT_EQ(view.passwords.size(), 2u);
    EXPECT_EQ(view.passwords[1].size(), 3u);
    EXPECT_EQ(view.clipboard, std::vector<std::u16string>{view.passwords[1]});
}

// Another program holding the clipboard keeps the password from it: the user is told, and the
// password stays in its field to be copied by hand. A free clipboard takes the next one silently.
TEST_F(MainFormTest, APasswordTheClipboardRefusedIsReportedAndStaysShown)
{
    WriteSettings("[Checked]\ncb_AUtoCopyToClip=1\n");
    Create();
    view.clipboardBusy = true;
    form->BitBtn1Click();
    ASSERT_EQ(view.passwords.size(), 1u);
    EXPECT_TRUE(view.clipboard.empty());
    EXPECT_EQ(
        view.messages,
        (std::vector<TRecordingView::TMessage>{
            {false, "",
             "Пароль не скопирован в буфер обмена: его занимает другая программа. Пароль показан в поле, его "
             "можно скопировать вручную."}}));

    view.clipboardBusy = false;
    form->BitBtn1Click();
    ASSERT_EQ(view.passwords.size(), 2u);
    EXPECT_EQ(view.clipboard, std::vector<std::u16string>{view.passwords[1]});
    EXPECT_EQ(view.messages.size(), 1u);
}

TEST_F(MainFormTest, NoGroupChosenWarnsAndChangesNothing)
{
    WriteSettings("[Checked]\ncb_Namber=0\ncb_LatinAlf=0\ncb_AUtoCopyToClip=1\n");
    Create();
    form->BitBtn1Click();
    EXPECT_EQ(view.messages, (std::vector<TRecordingView::TMessage>{
                                 {true, "ОШИБКА", "Необходимо выбрать хотябы один параметр генерации пароля!"}}));
    EXPECT_TRUE(view.passwords.empty());
    EXPECT_TRUE(view.clipboard.empty());
}

TEST_F(MainFormTest, WithoutAStrongRandomSourceNoPasswordIsEverMade)
{
    std::string log = StandardErrorOf(
        [&] { Create([]() -> std::unique_ptr<TRandomSource> { throw TRandomSourceError("no entropy"); }); });
    EXPECT_FALSE(view.generateEnabled);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_FALSE(view.messages[0].warning);
    EXPECT_NE(log.find("no entropy"), std::string::npos);
    form->BitBtn1Click();
    EXPECT_TRUE(view.passwords.empty());
}

// A source that stops working after start-up.
class TFailingSource final : public TRandomSource {
public:
    void Fill(std::span<std::uint8_t>) override { throw TRandomSourceError("device gone"); }
};

TEST_F(MainFormTest, ARandomSourceThatFailsLaterStopsTheGeneratingForGood)
{
    Create([] { return std::make_unique<TFailingSource>(); });
    const std::string log = StandardErrorOf([&] { form->BitBtn1Click(); });
    EXPECT_TRUE(view.passwords.empty());
    EXPECT_FALSE(view.generateEnabled);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(log.find("device gone"), std::string::npos);
    form->BitBtn1Click();
    EXPECT_EQ(view.messages.size(), 1u);
}

TEST_F(MainFormTest, AboutCommandOpensTheAboutWindow)
{
    Create();
    form->Label2Click();
    EXPECT_EQ(view.aboutOpened, 1);
}

TEST_F(MainFormTest, CloseSavesOnceWithTheTypedLengthAndTheWindowsPlace)
{
    Create();
    form->WindowShown();  // placed by the window system, then moved by the user
    view.position = TPoint{200, 120};
    view.lengthText = u"70";
    form->FormClose();
    const std::string saved = ReadSettings();
    EXPECT_NE(saved.find("Top=120\r\nLeft=200\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("SpinEdit1=50\r\n"), std::string::npos) << saved;

    std::filesystem::remove(File());
    form->FormClose();
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// A session's save-point saves as closing does and the window goes on. What has not changed since
// the last save is not written again, at the next save-point or at the close (the file, replaced in
// between, stays as it is); a change is.
TEST_F(MainFormTest, ASavePointSavesAndOnlyAChangeIsWrittenAgain)
{
    Create();
    form->WindowShown();  // placed by the window system, then moved by the user
    view.position = TPoint{200, 120};
    view.lengthText = u"70";
    int asked = 0;
    const TMayAskUser mayAsk = [&] {
        ++asked;
        return true;
    };
    form->SaveNow(mayAsk);
    const std::string saved = ReadSettings();
    EXPECT_NE(saved.find("Top=120\r\nLeft=200\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("SpinEdit1=50\r\n"), std::string::npos) << saved;

    WriteSettings("; replaced\r\n");
    form->SaveNow(mayAsk);
    form->FormClose();
    EXPECT_EQ(ReadSettings(), "; replaced\r\n");

    form = nullptr;
    WriteSettings(saved);
    Create();
    form->SaveNow(mayAsk);
    form->BoxClick(cb_RusAlf, true);
    form->FormClose();
    EXPECT_NE(ReadSettings().find("cb_RusAlf=1\r\n"), std::string::npos) << ReadSettings();
    form->SaveNow(mayAsk);  // after the close, nothing more
    EXPECT_EQ(asked, 0);
}

// A failed save at a save-point is shown only where the user may be asked, and it is saved at the
// close all the same.
TEST_F(MainFormTest, AFailedSaveAtASavePointIsShownOnlyWhereTheUserMayBeAsked)
{
    Create();
    std::filesystem::create_directory(File());
    const std::string log = StandardErrorOf([&] { form->SaveNow([] { return false; }); });
    EXPECT_TRUE(view.messages.empty());
    EXPECT_NE(log.find("cannot save the settings"), std::string::npos) << log;
    EXPECT_NE(log.find(File().string()), std::string::npos) << log;

    StandardErrorOf([&] { form->SaveNow([] { return true; }); });
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(FirstLine(view.messages[0].text), WriteFailed);

    std::filesystem::remove(File());
    form->FormClose();
    EXPECT_NE(ReadSettings().find("SpinEdit1=10\r\n"), std::string::npos) << ReadSettings();
}

// Counts the writes that reach the settings file.
class TCountingFileIo final : public TFileIo {
public:
    bool WriteAll(TNativeFile file, std::string_view bytes) override
    {
        ++writes;
        return TFileIo::WriteAll(file, bytes);
    }
    int writes = 0;
};

struct TChangeCase {
    const char* name;
    void (*change)(TMainForm&, TRecordingView&);
    std::string saved;  // a line of the file once the change is saved
};

void PrintTo(const TChangeCase& change, std::ostream* out)
{
    *out << change.name;
}

class ChangeSavedSoon : public MainFormTest, public ::testing::WithParamInterface<TChangeCase> {};

// Every kind of change asks the window for a save shortly after, made when the time has come,
// without a message; no file is written before.
TEST_P(ChangeSavedSoon, WithoutAClose)
{
    const std::string stored = "[Form]\r\nTop=50\r\nLeft=50\r\n[Checked]\r\ncb_PropLat=0\r\n";
    WriteSettings(stored);
    Create();
    ASSERT_TRUE(view.saveDelays.empty());

    GetParam().change(*form, view);
    EXPECT_EQ(view.saveDelays, std::vector<std::chrono::milliseconds>{TMainForm::SaveDelay});
    EXPECT_EQ(ReadSettings(), stored);
    form->SaveTimerFired();
    EXPECT_NE(ReadSettings().find(GetParam().saved), std::string::npos) << ReadSettings();
    EXPECT_TRUE(view.messages.empty());
}

void ClickRussian(TMainForm& form, TRecordingView&)
{
    form.BoxClick(cb_RusAlf, true);
}

// Latin is checked with its upper case off: leaving the box turns upper case back on.
void LeaveLatin(TMainForm& form, TRecordingView&)
{
    form.BoxExit(cb_LatinAlf);
}

void StepLength(TMainForm& form, TRecordingView& view)
{
    view.lengthText = u"11";
    form.LengthValueChanged(11);
}

void TypeLength(TMainForm& form, TRecordingView& view)
{
    view.lengthText = u"70";
    form.LengthTextChanged();
}

void MoveWindow(TMainForm& form, TRecordingView& view)
{
    form.WindowShown();
    view.position = TPoint{200, 120};
    form.WindowMoved();
}

const TChangeCase Changes[] = {
    {"BoxClicked", ClickRussian, "cb_RusAlf=1\r\n"},        {"BoxLeft", LeaveLatin, "cb_PropLat=1\r\n"},
    {"LengthStepped", StepLength, "SpinEdit1=11\r\n"},      {"LengthTyped", TypeLength, "SpinEdit1=50\r\n"},
    {"WindowMoved", MoveWindow, "Top=120\r\nLeft=200\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangeSavedSoon, ::testing::ValuesIn(Changes),
                         [](const auto& info) { return std::string(info.param.name); });

// Twenty quick clicks on the length box's arrow are one save, one write of the file; the close then
// has nothing left to write.
TEST_F(MainFormTest, ABurstOfChangesIsWrittenOnce)
{
    TCountingFileIo counting;
    io = &counting;
    Create();
    for (int length = 11; length <= 30; ++length) {
        const std::string digits = std::to_string(length);
        view.lengthText.assign(digits.begin(), digits.end());
        form->LengthValueChanged(length);
        form->LengthTextChanged();
    }
    EXPECT_EQ(view.saveDelays.size(), 1u);
    EXPECT_EQ(counting.writes, 0);

    form->SaveTimerFired();
    EXPECT_EQ(counting.writes, 1);
    EXPECT_NE(ReadSettings().find("SpinEdit1=30\r\n"), std::string::npos) << ReadSettings();
    form->FormClose();
    EXPECT_EQ(counting.writes, 1);
}

// While the window is being dragged each move puts the save off, so it is made where the window came
// to rest; a click meanwhile waits for the same save.
TEST_F(MainFormTest, EveryMovePutsTheSaveOff)
{
    Create();
    view.saveDelays.clear();
    form->WindowMoved();
    form->BoxClick(cb_RusAlf, true);
    form->WindowMoved();
    form->WindowMoved();
    EXPECT_EQ(view.saveDelays.size(), 3u);
}

// The window system moves a new window as it shows it: the save that asks for writes nothing while
// the settings are as they were read, and neither does a change the user took back. The close
// writes the file as it always has.
TEST_F(MainFormTest, ASaveForTheTimerWithNothingChangedWritesNothing)
{
    TCountingFileIo counting;
    io = &counting;
    WriteSettings("[Form]\r\nTop=200\r\nLeft=300\r\n");
    view.position = TPoint{300, 200};
    Create();
    form->WindowShown();
    form->WindowMoved();
    form->SaveTimerFired();
    view.lengthText = u"11";
    form->LengthValueChanged(11);
    view.lengthText = u"10";
    form->LengthValueChanged(10);
    form->SaveTimerFired();
    EXPECT_EQ(counting.writes, 0);

    form->FormClose();
    EXPECT_EQ(counting.writes, 1);
}

// A save after a change that fails shows nothing in the middle of the user's clicks: it is logged,
// and tried again after the next change.
TEST_F(MainFormTest, AFailedSaveAfterAChangeIsSilentAndTriedAgainAfterTheNext)
{
    Create();
    std::filesystem::create_directory(File());
    form->BoxClick(cb_RusAlf, true);
    const std::string log = StandardErrorOf([&] { form->SaveTimerFired(); });
    EXPECT_TRUE(view.messages.empty());
    EXPECT_NE(log.find("cannot save the settings"), std::string::npos) << log;

    std::filesystem::remove(File());
    form->BoxClick(cb_AUtoCopyToClip, true);
    EXPECT_EQ(view.saveDelays.size(), 2u);
    form->SaveTimerFired();
    const std::string saved = ReadSettings();
    EXPECT_NE(saved.find("cb_RusAlf=1\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("cb_AUtoCopyToClip=1\r\n"), std::string::npos) << saved;
    EXPECT_TRUE(view.messages.empty());
}

// The close tries again what a save after a change could not write, and only the close tells the user
// when it still fails.
TEST_F(MainFormTest, AFailedSaveAfterAChangeIsTriedAgainAtTheClose)
{
    for (const bool stillFails : {false, true}) {
        SCOPED_TRACE(stillFails ? "still failing at the close" : "writable at the close");
        std::filesystem::remove_all(File());
        view.messages.clear();
        Create();
        std::filesystem::create_directory(File());
        form->BoxClick(cb_RusAlf, true);
        StandardErrorOf([&] { form->SaveTimerFired(); });
        if (!stillFails)
            std::filesystem::remove(File());
        StandardErrorOf([&] { form->FormClose(); });
        if (stillFails) {
            ASSERT_EQ(view.messages.size(), 1u);
            EXPECT_EQ(FirstLine(view.messages[0].text), WriteFailed);
        } else {
            EXPECT_TRUE(view.messages.empty());
            EXPECT_NE(ReadSettings().find("cb_RusAlf=1\r\n"), std::string::npos) << ReadSettings();
        }
    }
}

// Loading and placing the window are no change of the user's; after the close nothing more is saved.
TEST_F(MainFormTest, NoSaveIsAskedForBeforeThePlacingOrMadeAfterTheClose)
{
    WriteSettings("[Form]\r\nTop=7\r\nLeft=8\r\n[Checked]\r\nSpinEdit1=17\r\ncb_RusAlf=1\r\n");
    Create();
    EXPECT_TRUE(view.saveDelays.empty());

    form->FormClose();
    form->BoxClick(cb_AUtoCopyToClip, true);
    form->WindowMoved();
    EXPECT_TRUE(view.saveDelays.empty());
    std::filesystem::remove(File());
    form->SaveTimerFired();
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// Where the platform cannot tell where the window is, the stored place is kept as it was.
TEST_F(MainFormTest, AnUnknownPositionSavesTheLoadedOne)
{
    WriteSettings("[Form]\r\nTop=300\r\nLeft=-20\r\n");
    view.position.reset();
    Create();
    form->FormClose();
    EXPECT_NE(ReadSettings().find("Top=300\r\nLeft=-20\r\n"), std::string::npos) << ReadSettings();
}

// The window system may move the window as it shows it or soon after (sway centres an X11 window
// once it has drawn itself): until the window has settled, no move is the user's, a close's
// included.
TEST_F(MainFormTest, AMoveBeforeTheWindowSettledIsTheWindowSystems)
{
    WriteSettings("[Form]\r\nTop=200\r\nLeft=300\r\n");
    view.position = TPoint{300, 200};
    Create();
    view.position = TPoint{377, 252};
    form->WindowMoved();
    form->SaveTimerFired();
    form->FormClose();
    EXPECT_NE(ReadSettings().find("[Form]\r\nTop=200\r\nLeft=300\r\n"), std::string::npos) << ReadSettings();
}

// The place is the user's only once the user has moved the window. Asked to stand at the place
// read, the window stands where the window system put it (there, or where it chose instead, or whole
// on a screen); a window nobody moved saves exactly what was read, wherever it stands.
TEST_F(MainFormTest, ThePlaceSavedIsTheUsersOnlyOnceTheUserMovedTheWindow)
{
    struct TCase {
        const char* name;
        std::string stored;
        std::optional<TPoint> shown;   // where the window system put the window
        std::optional<TPoint> closed;  // where it stands at the close
        std::string saved;
    };
    const std::string read = "Top=200\r\nLeft=300\r\n";
    const TCase cases[] = {
        {"stands where asked", read, TPoint{300, 200}, TPoint{300, 200}, read},
        {"the window manager chose its own place", read, TPoint{377, 252}, TPoint{377, 252}, read},
        {"moved by the user", read, TPoint{300, 200}, TPoint{500, 410}, "Top=410\r\nLeft=500\r\n"},
        {"moved by the user from the window manager's place", read, TPoint{377, 252}, TPoint{120, 90},
         "Top=90\r\nLeft=120\r\n"},
        {"put whole on the screen", "Top=200\r\nLeft=5000\r\n", TPoint{754, 200}, TPoint{754, 200},
         "Top=200\r\nLeft=5000\r\n"},
        {"a platform that cannot tell", read, std::nullopt, std::nullopt, read},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings("[Form]\r\n" + c.stored);
        view.position = c.closed ? std::optional<TPoint>(TPoint{}) : std::nullopt;
        Create();
        view.position = c.shown;
        form->WindowShown();
        // Shown again later (after a minimise, say), the window may stand where the user moved it.
        view.position = TPoint{1, 1};
        form->WindowShown();
        view.position = c.closed;
        form->FormClose();
        EXPECT_EQ(ReadSettings().substr(0, 8 + c.saved.size()), "[Form]\r\n" + c.saved);
        form = nullptr;
    }
}

TEST_F(MainFormTest, AFailedLoadShowsItsNumberedMessageAndLogsTheCause)
{
    std::filesystem::create_directory(File());  // a folder where the file should be
    const std::string log = StandardErrorOf([&] { Create(); });
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_FALSE(view.messages[0].warning);
    const std::string fileLine = ReadFailed + "\n" + File().string() + " — ";
    EXPECT_EQ(view.messages[0].text.substr(0, fileLine.size()), fileLine);
    EXPECT_GT(view.messages[0].text.size(), fileLine.size());  // the system's reason
    EXPECT_NE(log.find(File().string()), std::string::npos) << log;
    EXPECT_EQ(view.placedAt, (std::vector<TPoint>{{50, 50}}));  // the state reached so far
}

// The session may end while the read failure's message waits, before the window has been placed:
// the save then leaves the file's position, which was never read, as it stands.
TEST_F(MainFormTest, ASessionEndingBeforeTheWindowIsPlacedKeepsTheStoredPosition)
{
    class TFirstReadFails final : public TFileIo {
    public:
        bool ReadAll(TNativeFile file, std::string& bytes) override
        {
            return std::exchange(failed_, true) && TFileIo::ReadAll(file, bytes);
        }

    private:
        bool failed_ = false;
    } firstReadFails;
    io = &firstReadFails;
    const std::string stored = "[Form]\nTop=300\nLeft=400\n[Checked]\nSpinEdit1=20\n";
    WriteSettings(stored);
    view.position = TPoint{0, 0};  // where the window stands before it is placed
    view.whileMessageShows = [&] {
        view.lengthText = u"12";  // the user's own change, kept
        form->FormClose();
    };
    bool madeReady = false;
    Create([&] {
        madeReady = true;
        return std::make_unique<TSteadySource>();
    });
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(FirstLine(view.messages[0].text), ReadFailed);
    EXPECT_EQ(ReadSettings(), "[Form]\nTop=300\nLeft=400\n[Checked]\nSpinEdit1=12\n");
    // The window is gone: it is neither placed nor readied any further.
    EXPECT_TRUE(view.placedAt.empty());
    EXPECT_FALSE(madeReady);
}

TEST_F(MainFormTest, AFailedSaveShowsItsNumberedMessageOnceAndLogsTheCause)
{
    Create();
    std::filesystem::create_directory(File());
    const std::string log = StandardErrorOf([&] {
        form->FormClose();
        form->FormClose();
    });
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(FirstLine(view.messages[0].text), WriteFailed);
    EXPECT_NE(log.find("cannot save the settings"), std::string::npos) << log;
    EXPECT_NE(log.find(File().string()), std::string::npos) << log;
}

// Nothing the program writes to standard error carries the password.
TEST_F(MainFormTest, ThePasswordIsNeverLogged)
{
    WriteSettings("[Checked]\ncb_LatinAlf=0\n");
    std::string log = StandardErrorOf([&] {
        Create();
        view.lengthText = u"12";
        form->BitBtn1Click();
        std::filesystem::remove(File());
        std::filesystem::create_directory(File());
        form->FormClose();
    });
    ASSERT_EQ(view.passwords.size(), 1u);
    const std::string password(view.passwords[0].begin(), view.passwords[0].end());
    EXPECT_EQ(log.find(password), std::string::npos);
}

// Another program holds the settings file, so it cannot be read: a virus scanner, a backup, the
// other copy's save.
class THeldFileIo final : public TFileIo {
public:
    bool ReadAll(TNativeFile file, std::string& bytes) override { return !held && TFileIo::ReadAll(file, bytes); }
    bool held = true;
};

struct THeldCase {
    const char* name;
    bool releasedBeforeClose;
    const char16_t* typedLength;
    std::string saved;
    std::vector<std::string> messages;
};

void PrintTo(const THeldCase& held, std::ostream* out)
{
    *out << held.name;
}

const std::string Stored =
    "[Form]\r\nTop=7\r\nLeft=8\r\n[Checked]\r\nSpinEdit1=17\r\ncb_Namber=1\r\n"
    "cb_LatinAlf=1\r\ncb_RusAlf=1\r\n";

class HeldAtStart : public MainFormTest, public ::testing::WithParamInterface<THeldCase> {};

// The window goes on with the designed state, which is not what the file holds: closing must not
// put that state in the place of the user's settings.
TEST_P(HeldAtStart, ValuesNeverReadAreNeverWrittenOver)
{
    const THeldCase& held = GetParam();
    WriteSettings(Stored);
    THeldFileIo heldIo;
    io = &heldIo;
    StandardErrorOf([&] { Create(); });
    heldIo.held = !held.releasedBeforeClose;
    view.lengthText = held.typedLength;
    StandardErrorOf([&] { form->FormClose(); });

    EXPECT_EQ(ReadSettings(), held.saved);
    std::vector<std::string> shown;
    for (const auto& message : view.messages) shown.push_back(FirstLine(message.text));
    EXPECT_EQ(shown, held.messages);
}

// A value saved after a failed load is the file's from then on: set back to what the load left,
// it is written again.
TEST_F(MainFormTest, AValueSavedAfterAFailedLoadAndSetBackIsSavedAgain)
{
    WriteSettings(Stored);
    THeldFileIo heldIo;
    io = &heldIo;
    StandardErrorOf([&] { Create(); });
    heldIo.held = false;
    view.lengthText = u"25";
    form->SaveNow([] { return true; });
    ASSERT_NE(ReadSettings().find("SpinEdit1=25\r\n"), std::string::npos) << ReadSettings();
    view.lengthText = u"10";
    form->FormClose();
    EXPECT_EQ(ReadSettings(),
              "[Form]\r\nTop=7\r\nLeft=8\r\n[Checked]\r\nSpinEdit1=10\r\ncb_Namber=1\r\n"
              "cb_LatinAlf=1\r\ncb_RusAlf=1\r\n");
}

// A save after a change follows the close's rule: after a failed load, only the user's change is
// written over the file's values.
TEST_F(MainFormTest, ASaveAfterAChangeWritesOnlyTheChangeAfterAFailedLoad)
{
    WriteSettings(Stored);
    THeldFileIo heldIo;
    io = &heldIo;
    StandardErrorOf([&] { Create(); });
    heldIo.held = false;
    form->BoxClick(cb_AUtoCopyToClip, true);
    form->SaveTimerFired();
    EXPECT_EQ(ReadSettings(), Stored + "cb_AUtoCopyToClip=1\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldAtStart,
    ::testing::Values(THeldCase{"ReleasedNothingChanged", true, u"10", Stored, {ReadFailed}},
                      THeldCase{"ReleasedLengthChanged",
                                true,
                                u"25",
                                "[Form]\r\nTop=7\r\nLeft=8\r\n[Checked]\r\nSpinEdit1=25\r\ncb_Namber=1\r\n"
                                "cb_LatinAlf=1\r\ncb_RusAlf=1\r\n",
                                {ReadFailed}},
                      THeldCase{"HeldThroughout", false, u"25", Stored, {ReadFailed, WriteFailed}}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder takes no new file, so the save writes in place, and its flushes fail the first
// `failures` times, as on a network drive that has gone.
class TFlushFailingIo final : public TFileIo {
public:
    explicit TFlushFailingIo(int failures) : failures_(failures) {}
    std::optional<TSystemError> NewFilesRefusedBeside(const std::filesystem::path&) override
    {
        return SystemErrorFor(TFileFault::ReadOnly);
    }
    bool Flush(TNativeFile file) override { return failures_-- <= 0 && TFileIo::Flush(file); }

private:
    int failures_;
};

struct TFlushCase {
    const char* name;
    int failures;
    bool damaged;  // the old bytes could not be put back
};

void PrintTo(const TFlushCase& flush, std::ostream* out)
{
    *out << flush.name;
}

class FlushFailingInPlace : public MainFormTest, public ::testing::WithParamInterface<TFlushCase> {};

// Once the old bytes are back the file is as it was; when they could not be put back either, the
// message's second line tells the user the file may be damaged, before the file and the reason.
TEST_P(FlushFailingInPlace, TheMessageSaysWhetherTheFileMayBeDamaged)
{
    WriteSettings(Stored);
    TFlushFailingIo failing(GetParam().failures);
    io = &failing;
    Create();
    view.lengthText = u"25";
    StandardErrorOf([&] { form->FormClose(); });

    ASSERT_EQ(view.messages.size(), 1u);
    std::vector<std::string> lines;
    std::istringstream text(view.messages[0].text);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), GetParam().damaged ? 3u : 2u) << view.messages[0].text;
    EXPECT_EQ(lines[0], WriteFailed);
    if (GetParam().damaged) {
        EXPECT_EQ(lines[1], "Файл конфигурации мог быть повреждён.");
    }
    EXPECT_TRUE(lines.back().starts_with(File().string() + " — ")) << lines.back();
}

INSTANTIATE_TEST_SUITE_P(Cases, FlushFailingInPlace,
                         ::testing::Values(TFlushCase{"OnceOldBytesPutBack", 1, false},
                                           TFlushCase{"TwiceOldBytesNotPutBack", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The folder takes no new file, so the save writes in place, and another program holds the turn to
// write the file for as long as the program waits: a backup tool, another user.
class TTurnHeldIo final : public TFileIo {
public:
    std::optional<TSystemError> NewFilesRefusedBeside(const std::filesystem::path&) override
    {
        return SystemErrorFor(TFileFault::ReadOnly);
    }
    bool TakeTurn(TNativeFile) override { return false; }
};

// A save after a change gives up without a word and the close says why, in the program's own words:
// the system's for a lock it was refused would say nothing of who holds it.
TEST_F(MainFormTest, AFileAnotherProgramHoldsIsTheCauseTheCloseNames)
{
    WriteSettings(Stored);
    TTurnHeldIo held;
    io = &held;
    Create();
    form->BoxClick(cb_AUtoCopyToClip, true);
    StandardErrorOf([&] { form->SaveTimerFired(); });
    EXPECT_TRUE(view.messages.empty());

    StandardErrorOf([&] { form->FormClose(); });

    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].text, WriteFailed + "\n" + File().string() + " — Файл занят другой программой");
    EXPECT_EQ(ReadSettings(), Stored);
}

}  // namespace
