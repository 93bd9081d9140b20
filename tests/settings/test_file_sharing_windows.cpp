// The settings file on a busy Windows desktop: other programs hold it open, and a second copy of
// the program saves at the same moment. Each of them is a real second process: this test program
// run again, told through its environment what to do before any test runs.
#include "ChildProcess.h"
#include "ConfigFaultTest.h"
#include "FileAccess.h"

#include <ostream>
#include <string>
#include <vector>

#include <windows.h>

namespace {

constexpr wchar_t HoldVariable[] = L"PASSGEN_TEST_HOLD_FILE";  // "event|share mode|milliseconds|path"
constexpr wchar_t SaveVariable[] = L"PASSGEN_TEST_SAVE_FILE";  // "event|bytes|path"

// Holds the file open with the given sharing, as a viewer, scanner or indexer would, and tells
// the parent once it does.
bool HoldFileWhenAsked()
{
    const auto fields = EnvironmentFields(HoldVariable);
    if (fields.size() != 4)
        return false;
    const HANDLE file =
        ::CreateFileW(fields[3].c_str(), GENERIC_READ, std::stoul(fields[1]), nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        ::ExitProcess(3);
    ::SetEvent(::OpenEventW(EVENT_MODIFY_STATE, FALSE, fields[0].c_str()));
    const DWORD milliseconds = std::stoul(fields[2]);
    ::Sleep(milliseconds == 0 ? INFINITE : milliseconds);
    ::CloseHandle(file);
    ::ExitProcess(0);
}

// Waits for the parent's signal, then saves: 0 when the save landed, 2 when it failed.
bool SaveFileWhenAsked()
{
    const auto fields = EnvironmentFields(SaveVariable);
    if (fields.size() != 3)
        return false;
    ::WaitForSingleObject(::OpenEventW(SYNCHRONIZE, FALSE, fields[0].c_str()), INFINITE);
    const std::string bytes(fields[1].begin(), fields[1].end());
    try {
        ReplaceFileBytes(fields[2], bytes, SystemFileIo());
    } catch (const TFileError&) {
        ::ExitProcess(2);
    }
    ::ExitProcess(0);
}

const bool ChildRan = HoldFileWhenAsked() || SaveFileWhenAsked();

class FileSharingTest : public ConfigFaultTest {
protected:
    // Another process holding the file with this sharing, from before this returns, for
    // `milliseconds` or until the test ends.
    std::unique_ptr<TChild> Hold(DWORD share, DWORD milliseconds = 0)
    {
        const TEvent holding;
        auto holder =
            std::make_unique<TChild>(HoldVariable, holding.Name() + L"|" + std::to_wstring(share) + L"|" +
                                                       std::to_wstring(milliseconds) + L"|" + File().native());
        const HANDLE either[] = {holding.Get(), holder->Process()};
        EXPECT_EQ(::WaitForMultipleObjects(2, either, FALSE, INFINITE), WAIT_OBJECT_0)
            << "the holder did not start";
        return holder;
    }
};

struct TSharingCase {
    const char* name;
    DWORD share;
};

void PrintTo(const TSharingCase& sharing, std::ostream* out)
{
    *out << sharing.name;
}

class HeldWithSharing : public FileSharingTest, public ::testing::WithParamInterface<TSharingCase> {};

TEST_P(HeldWithSharing, SaveLandsAndTheHolderGoesOn)
{
    WriteBytes(File(), OldBytes);
    const auto holder = Hold(GetParam().share);

    SaveConfig(File(), options, window, reporter);

    EXPECT_TRUE(reporter.messages.empty()) << reporter.causes.front();
    TGeneratorOptions loaded;
    TFakeWindow placed;
    LoadConfig(File(), loaded, placed, reporter);
    EXPECT_EQ(ConfigValues(loaded, placed), ConfigValues(options, window));
    EXPECT_EQ(::WaitForSingleObject(holder->Process(), 0), DWORD{WAIT_TIMEOUT});
    EXPECT_TRUE(Temporaries().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldWithSharing,
                         ::testing::Values(TSharingCase{"ReadWriteDelete",
                                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
                                           TSharingCase{"ReadWrite", FILE_SHARE_READ | FILE_SHARE_WRITE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSharingTest, BriefHoldWithoutSharingIsWaitedOut)
{
    WriteBytes(File(), OldBytes);
    const auto holder = Hold(0, 300);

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
        const auto holder = Hold(0);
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
// is always one of them whole.
TEST_F(FileSharingTest, TwoCopiesSavingAtOnceBothLandInTurn)
{
    const std::wstring first = L"[Form]\r\nTop=111\r\n" + std::wstring(3000, L'a') + L"\r\n";
    const std::wstring second = L"[Form]\r\nTop=222\r\n" + std::wstring(2000, L'b') + L"\r\n";
    for (int round = 0; round < 8; ++round) {
        WriteBytes(File(), OldBytes);
        const TEvent go;
        const TChild one(SaveVariable, go.Name() + L"|" + first + L"|" + File().native());
        const TChild other(SaveVariable, go.Name() + L"|" + second + L"|" + File().native());
        ::Sleep(200);  // both are waiting for the signal by now, or soon
        ::SetEvent(go.Get());

        EXPECT_EQ(one.ExitCode(), 0u) << "round " << round;
        EXPECT_EQ(other.ExitCode(), 0u) << "round " << round;
        const std::string saved = ReadBytes(File());
        EXPECT_TRUE(saved == std::string(first.begin(), first.end()) ||
                    saved == std::string(second.begin(), second.end()))
            << "round " << round << ": " << saved.substr(0, 40);
        EXPECT_TRUE(Temporaries().empty()) << "round " << round;
    }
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
