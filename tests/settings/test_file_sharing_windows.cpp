// The settings file on a busy Windows desktop: other programs hold it open, and a second copy of
// the program saves at the same moment. Each of them is a real second process: this test program
// run again, told through its environment what to do before any test runs.
#include "ChildProcess.h"
#include "ConfigFaultTest.h"
#include "FileAccess.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <windows.h>

namespace {

// "event|access|share mode|mapped|milliseconds|path"
constexpr wchar_t HoldVariable[] = L"PASSGEN_TEST_HOLD_FILE";
// "event|path": holds the file for reading, and the mutex once named for it.
constexpr wchar_t SquatVariable[] = L"PASSGEN_TEST_SQUAT_TURN";
// "ready event|release event|path": writes the file in place and, holding the turn, waits to be let go.
constexpr wchar_t TurnVariable[] = L"PASSGEN_TEST_HOLD_TURN";
// "ready event|go event|how|letter|count|path": saves `count` times `letter`, through a temporary ("replace") or,
// as where the folder takes no new file, in place ("in place").
constexpr wchar_t SaveVariable[] = L"PASSGEN_TEST_SAVE_FILE";

// Holds the file open with the given access and sharing, as a viewer, scanner, indexer, sync tool
// or editor would, with a view of it mapped into memory if asked, and tells the parent once it does.
bool HoldFileWhenAsked()
{
    const auto fields = EnvironmentFields(HoldVariable);
    if (fields.size() != 6)
        return false;
    const DWORD access = std::stoul(fields[1]);
    const HANDLE file =
        ::CreateFileW(fields[5].c_str(), access, std::stoul(fields[2]), nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        ::ExitProcess(3);
    if (fields[3] == L"1") {
        const HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (!mapping || !::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0))
            ::ExitProcess(4);
    }
    ::SetEvent(::OpenEventW(EVENT_MODIFY_STATE, FALSE, fields[0].c_str()));
    const DWORD milliseconds = std::stoul(fields[4]);
    ::Sleep(milliseconds == 0 ? INFINITE : milliseconds);
    ::CloseHandle(file);
    ::ExitProcess(0);
}

// The folder's refusal as Program Files gives it to a user, so the save writes in place, pausing
// before it writes as on a slow disk.
class TInPlaceIo final : public TFileIo {
public:
    explicit TInPlaceIo(DWORD pause) : pause_(pause) {}
    std::optional<TSystemError> NewFilesRefusedBeside(const std::filesystem::path&) override
    {
        return ERROR_ACCESS_DENIED;
    }
    bool WriteAll(TNativeFile file, std::string_view bytes) override
    {
        ::Sleep(pause_);
        return TFileIo::WriteAll(file, bytes);
    }

private:
    DWORD pause_;
};

// Tells the parent it is ready, waits for its signal, then saves: 0 when the save landed, 2 when it
// failed.
bool SaveFileWhenAsked()
{
    const auto fields = EnvironmentFields(SaveVariable);
    if (fields.size() != 6)
        return false;
    ::SetEvent(::OpenEventW(EVENT_MODIFY_STATE, FALSE, fields[0].c_str()));
    ::WaitForSingleObject(::OpenEventW(SYNCHRONIZE, FALSE, fields[1].c_str()), INFINITE);
    const char letter = static_cast<char>(fields[3].at(0));
    const std::string bytes(std::stoul(fields[4]), letter);
    // The shorter save, of 'a', is the slower: were the two not to take turns, it would write its
    // bytes over the start of the longer one's.
    TInPlaceIo inPlace(letter == 'a' ? 100 : 0);
    try {
        ReplaceFileBytes(fields[5], bytes, fields[2] == L"in place" ? inPlace : SystemFileIo());
    } catch (const TFileError&) {
        ::ExitProcess(2);
    }
    ::ExitProcess(0);
}

// A reader that keeps deletion from the file, as sync tools do, so a save must write it in place,
// and that takes the mutex named for the file's volume and its index there, as the turn once was.
bool SquatTurnWhenAsked()
{
    const auto fields = EnvironmentFields(SquatVariable);
    if (fields.size() != 2)
        return false;
    const HANDLE file = ::CreateFileW(fields[1].c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    if (file == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(file, &info))
        ::ExitProcess(3);
    wchar_t name[64];
    std::swprintf(name, std::size(name), L"Global\\passgen-settings-%08lx-%016llx",
                  static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
    if (::CreateMutexW(nullptr, TRUE, name) == nullptr)
        ::ExitProcess(4);
    ::SetEvent(::OpenEventW(EVENT_MODIFY_STATE, FALSE, fields[0].c_str()));
    ::Sleep(INFINITE);
    ::ExitProcess(0);
}

// Tells the parent, in the middle of its write in place, that it holds the turn, and waits there
// until it is let go, for 30 s at most.
class TPausedInPlaceIo final : public TFileIo {
public:
    TPausedInPlaceIo(HANDLE holding, HANDLE release) : holding_(holding), release_(release) {}
    std::optional<TSystemError> NewFilesRefusedBeside(const std::filesystem::path&) override
    {
        return ERROR_ACCESS_DENIED;
    }
    bool WriteAll(TNativeFile file, std::string_view bytes) override
    {
        ::SetEvent(holding_);
        ::WaitForSingleObject(release_, 30000);
        return TFileIo::WriteAll(file, bytes);
    }

private:
    HANDLE holding_;
    HANDLE release_;
};

// Another copy of the program writing the file in place, slowly: 0 when its save landed, 2 when it
// failed.
bool HoldTurnWhenAsked()
{
    const auto fields = EnvironmentFields(TurnVariable);
    if (fields.size() != 3)
        return false;
    TPausedInPlaceIo io(::OpenEventW(EVENT_MODIFY_STATE, FALSE, fields[0].c_str()),
                        ::OpenEventW(SYNCHRONIZE, FALSE, fields[1].c_str()));
    try {
        ReplaceFileBytes(fields[2], std::string(100, 't'), io);
    } catch (const TFileError&) {
        ::ExitProcess(2);
    }
    ::ExitProcess(0);
}

const bool ChildRan = HoldFileWhenAsked() || SaveFileWhenAsked() || SquatTurnWhenAsked() || HoldTurnWhenAsked();

class FileSharingTest : public ConfigFaultTest {
protected:
    // Another process holding the file with this access and sharing, from before this returns, for
    // `milliseconds` or until the test ends.
    std::unique_ptr<TChild> Hold(DWORD access, DWORD share, DWORD milliseconds = 0, bool mapped = false)
    {
        const TEvent holding;
        auto holder = std::make_unique<TChild>(
            HoldVariable, holding.Name() + L"|" + std::to_wstring(access) + L"|" + std::to_wstring(share) + L"|" +
                              (mapped ? L"1" : L"0") + L"|" + std::to_wstring(milliseconds) + L"|" +
                              File().native());
        const HANDLE either[] = {holding.Get(), holder->Process()};
        EXPECT_EQ(::WaitForMultipleObjects(2, either, FALSE, INFINITE), WAIT_OBJECT_0)
            << "the holder did not start";
        return holder;
    }

    // Two other copies of the program saving the file at the same moment, one `count` times 'a', the
    // other twice as many 'b' through `otherPath`, another spelling of the file's path if given;
    // expects both saves to land and the file to be one of them whole.
    void SaveTwiceAtOnce(const std::wstring& how, std::size_t count, int round, std::wstring otherPath = {})
    {
        if (otherPath.empty())
            otherPath = File().native();
        WriteBytes(File(), OldBytes);
        const TEvent oneReady;
        const TEvent otherReady;
        const TEvent go;
        const std::wstring tail = L"|" + go.Name() + L"|" + how + L"|";
        const TChild one(SaveVariable,
                         oneReady.Name() + tail + L"a|" + std::to_wstring(count) + L"|" + File().native());
        const TChild other(SaveVariable,
                           otherReady.Name() + tail + L"b|" + std::to_wstring(2 * count) + L"|" + otherPath);
        const HANDLE ready[] = {oneReady.Get(), otherReady.Get()};
        EXPECT_EQ(::WaitForMultipleObjects(2, ready, TRUE, 60000), WAIT_OBJECT_0) << "round " << round;
        ::SetEvent(go.Get());

        EXPECT_EQ(one.ExitCode(), 0u) << "round " << round;
        EXPECT_EQ(other.ExitCode(), 0u) << "round " << round;
        const std::string saved = ReadBytes(File());
        EXPECT_TRUE(saved == std::string(count, 'a') || saved == std::string(2 * count, 'b'))
            << "round " << round << ": " << saved.size() << " bytes, from " << saved.front() << " to "
            << saved.back();
        EXPECT_TRUE(Temporaries().empty()) << "round " << round;
    }
};

struct TSharingCase {
    const char* name;
    DWORD access;
    DWORD share;
};

void PrintTo(const TSharingCase& sharing, std::ostream* out)
{
    *out << sharing.name;
}

constexpr DWORD AllSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class HeldWithSharing : public FileSharingTest, public ::testing::WithParamInterface<TSharingCase> {};

TEST_P(HeldWithSharing, SaveLandsAndTheHolderGoesOn)
{
    WriteBytes(File(), OldBytes);
    const auto holder = Hold(GetParam().access, GetParam().share);

    SaveConfig(File(), options, window, reporter);

    EXPECT_TRUE(reporter.messages.empty()) << reporter.causes.front();
    TGeneratorOptions loaded;
    TFakeWindow placed;
    LoadConfig(File(), loaded, placed, reporter);
    EXPECT_EQ(ConfigValues(loaded, placed), ConfigValues(options, window));
    EXPECT_EQ(::WaitForSingleObject(holder->Process(), 0), DWORD{WAIT_TIMEOUT});
    EXPECT_TRUE(Temporaries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldWithSharing,
    ::testing::Values(TSharingCase{"ReaderSharingAll", GENERIC_READ, AllSharing},
                      TSharingCase{"ReaderSharingReadWrite", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
                      TSharingCase{"WriterSharingAll", GENERIC_READ | GENERIC_WRITE, AllSharing},
                      TSharingCase{"WriterSharingReadWrite", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSharingTest, BriefHoldWithoutSharingIsWaitedOut)
{
    WriteBytes(File(), OldBytes);
    const auto holder = Hold(GENERIC_READ, 0, 300);

    SaveConfig(File(), options, window, reporter);

    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_NE(ReadBytes(File()), OldBytes);
}

// Held with no sharing while the window opened, released before it closes, or held throughout.
TEST_F(FileSharingTest, ValuesNeverReadAreNeverWrittenOver)
{
    WriteBytes(File(), OldBytes);
    const TConfigValues before = ConfigValues(options, window);
    {
        const auto holder = Hold(GENERIC_READ, 0);
        ExpectLoadFails();
        const TConfigValues unread = ConfigValues(options, window);
        EXPECT_EQ(unread, before);
        reporter.messages.clear();
        SaveConfigChanges(File(), options, window, unread, reporter);
        EXPECT_EQ(reporter.messages, std::vector<std::string>{WriteErrorText});
    }
    EXPECT_EQ(ReadBytes(File()), OldBytes);
    reporter.messages.clear();

    SaveConfigChanges(File(), options, window, before, reporter);
    EXPECT_EQ(ReadBytes(File()), OldBytes);

    options.SetChecked(TBox::cb_AUtoCopyToClip, true);
    SaveConfigChanges(File(), options, window, before, reporter);
    EXPECT_TRUE(reporter.messages.empty());
    const std::string saved = ReadBytes(File());
    EXPECT_TRUE(saved.starts_with(OldBytes)) << saved;
    EXPECT_TRUE(saved.ends_with("[Checked]\r\ncb_AUtoCopyToClip=1\r\n")) << saved;
}

// Two copies of the program closed together: both saves land, one after the other, and the file
// is always one of them whole, whether each replaces the file or writes it in place.
TEST_F(FileSharingTest, TwoCopiesSavingAtOnceBothLandInTurn)
{
    for (int round = 0; round < 8; ++round) SaveTwiceAtOnce(L"replace", 3000, round);
}

TEST_F(FileSharingTest, TwoCopiesWritingInPlaceAtOnceTakeTurns)
{
    for (int round = 0; round < 8; ++round) SaveTwiceAtOnce(L"in place", 1u << 20, round);
}

// One copy names the file by its full path, the other the way the system's long-path prefix does:
// the same file, so the same turn.
TEST_F(FileSharingTest, TwoCopiesWritingInPlaceThroughTwoSpellingsTakeTurns)
{
    const std::wstring prefixed = L"\\\\?\\" + std::filesystem::absolute(File()).native();
    for (int round = 0; round < 8; ++round) SaveTwiceAtOnce(L"in place", 1u << 20, round, prefixed);
}

// The turn is a lock on the file itself, taken through the handle that writes it, no longer a mutex
// whose name anyone who may read the file's attributes can work out and take, from any session: a
// reader holding that keeps no save out, and the saves it makes write in place land.
TEST_F(FileSharingTest, AReaderHoldingTheMutexNamedForTheFileKeepsNoSaveOut)
{
    WriteBytes(File(), OldBytes);
    const TEvent squatting;
    const TChild squatter(SquatVariable, squatting.Name() + L"|" + File().native());
    const HANDLE either[] = {squatting.Get(), squatter.Process()};
    ASSERT_EQ(::WaitForMultipleObjects(2, either, FALSE, 10000), WAIT_OBJECT_0) << "the reader did not start";

    SaveConfig(File(), options, window, reporter);

    EXPECT_TRUE(reporter.messages.empty()) << reporter.causes.front();
    EXPECT_NE(ReadBytes(File()), OldBytes);
    EXPECT_TRUE(Temporaries().empty());
}

// Another copy that keeps the turn past the wait: the save gives up, says that another program
// holds the file, and writes nothing; the other copy's save then lands whole.
TEST_F(FileSharingTest, ATurnHeldPastTheWaitIsReportedAsHeld)
{
    WriteBytes(File(), OldBytes);
    const TEvent holding;
    const TEvent release;
    const TChild other(TurnVariable, holding.Name() + L"|" + release.Name() + L"|" + File().native());
    const HANDLE either[] = {holding.Get(), other.Process()};
    ASSERT_EQ(::WaitForMultipleObjects(2, either, FALSE, 10000), WAIT_OBJECT_0) << "the other copy did not start";

    TInPlaceIo inPlace(0);
    try {
        ReplaceFileBytes(File(), "[Form]\r\nTop=100\r\n", inPlace);
        ADD_FAILURE() << "saved while the other copy held the turn";
    } catch (const TFileError& error) {
        EXPECT_EQ(error.Cause(), TFileCause::HeldByAnotherProgram) << error.what();
    }
    // The other copy has set the new length already, and written none of its bytes yet.
    EXPECT_TRUE(ReadBytes(File()).starts_with(OldBytes));

    ::SetEvent(release.Get());
    EXPECT_EQ(other.ExitCode(), 0u);
    EXPECT_EQ(ReadBytes(File()), std::string(100, 't'));
}

// A holder with the file mapped into memory refuses it a shorter length: the save fails before
// a byte has changed.
TEST_F(FileSharingTest, MappedHolderFailsTheShorterSaveAndTheOldFileStaysWhole)
{
    const std::string old = OldBytes + std::string(10000, ';') + "\r\n";
    WriteBytes(File(), old);
    const auto holder = Hold(GENERIC_READ, AllSharing, 0, true);

    EXPECT_THROW(ReplaceFileBytes(File(), "[Form]\r\nTop=100\r\n", SystemFileIo()), TFileError);

    EXPECT_EQ(ReadBytes(File()), old);
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(ConfigFaultTest, PathThatCannotBeShownAsTextIsReportedNotThrown)
{
    const std::wstring lone{L'\xD800'};
    const auto file = Folder() / (L"gone" + lone) / L"passgen.INI";
    LoadConfig(file, options, window, reporter);
    SaveConfig(file, options, window, reporter);

    ASSERT_EQ(reporter.messages, std::vector<std::string>{WriteErrorText});
    EXPECT_NE(reporter.causes.front().find("gone\xEF\xBF\xBD"), std::string::npos) << reporter.causes.front();
}

}  // namespace
