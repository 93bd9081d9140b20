// The Windows side of the settings file: wide paths, the read-only attribute, device names and saves
// killed in another process.
#include "ChildProcess.h"
#include "ConfigFaultTest.h"
#include "FileAccess.h"
#include "FileAccessWindows.h"

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace {

TEST_F(ConfigFaultTest, CyrillicFolderAndFileNameLoadAndSave)
{
    const auto folder = Folder() / std::filesystem::path(u8"Генератор");
    std::filesystem::create_directory(folder);
    const auto file = folder / std::filesystem::path(u8"Пароли.INI");
    SaveConfig(file, options, window, reporter);

    TGeneratorOptions loaded;
    TFakeWindow placed;
    LoadConfig(file, loaded, placed, reporter);

    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(placed.top, 100);
    EXPECT_EQ(placed.left, 200);
    EXPECT_EQ(loaded.Length(), 30);
    EXPECT_EQ(std::filesystem::directory_iterator(folder)->path().filename(), file.filename());
}

TEST_F(ConfigFaultTest, ReadOnlyAttributeRefusesTheSaveAndKeepsTheFile)
{
    WriteBytes(File(), OldBytes);
    ASSERT_TRUE(::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_READONLY));

    ExpectSaveFails();
    EXPECT_THROW(ReplaceFileBytes(File(), "new", SystemFileIo()), TFileError);

    EXPECT_EQ(::GetFileAttributesW(File().c_str()) & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(ReadBytes(File()), OldBytes);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
    ::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ConfigFaultTest, HiddenAttributeIsKept)
{
    WriteBytes(File(), OldBytes);
    ASSERT_TRUE(::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_HIDDEN));

    SaveConfig(File(), options, window, reporter);

    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_NE(ReadBytes(File()), OldBytes);
    EXPECT_TRUE(::GetFileAttributesW(File().c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

class DeviceName : public ConfigFaultTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DeviceName, IsNeitherLoadedNorSavedOver)
{
    const auto device = Folder() / GetParam();
    LoadConfig(device, options, window, reporter);
    SaveConfig(device, options, window, reporter);

    EXPECT_EQ(reporter.messages, (std::vector<std::string>{ReadErrorText, WriteErrorText}));
    EXPECT_EQ(window.top, 100);
    EXPECT_TRUE(FolderNames().empty());
    EXPECT_THROW(ReplaceFileBytes(device, "new", SystemFileIo()), TFileError);
    EXPECT_THROW(ReadRegularFile(device, SystemFileIo()), TFileError);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceName, ::testing::Values("NUL", "CON", "COM1", "NUL.INI", "con.ini", "LPT1"));

TEST_F(ConfigFaultTest, ErrorTextCarriesTheWidePathAsUtf8AndTheSystemsReason)
{
    const auto file = Folder() / std::filesystem::path(u8"Нет такой папки") / "passgen.INI";
    try {
        ReplaceFileBytes(file, "new", SystemFileIo());
        FAIL() << "saved into a missing folder";
    } catch (const TFileError& error) {
        const std::string text = error.what();
        const std::u8string path = file.u8string();
        EXPECT_NE(text.find(std::string(path.begin(), path.end())), std::string::npos) << text;
        EXPECT_NE(text.find("cannot create a file beside"), std::string::npos) << text;
        EXPECT_GT(text.size(), text.rfind(": ") + 2) << text;
    }
}

// Which refusals to open the file are waited out: a holder's sharing or lock passes, while "access
// denied" on a file that stays (as its access rules give it to a user they deny) is answered at
// once, at start and at close alike.
struct TRefusalCase {
    const char* name;
    DWORD error;
    bool fileExists;
    bool passes;
};

void PrintTo(const TRefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class Refusal : public ConfigFaultTest, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(Refusal, IsWaitedOutOnlyWhenItPasses)
{
    if (GetParam().fileExists)
        WriteBytes(File(), OldBytes);

    EXPECT_EQ(IsPassingRefusal(GetParam().error, File()), GetParam().passes);
    EXPECT_EQ(::GetLastError(), GetParam().error);  // for the message, should the wait end
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusal,
                         ::testing::Values(TRefusalCase{"HeldWithoutSharing", ERROR_SHARING_VIOLATION, true, true},
                                           TRefusalCase{"Locked", ERROR_LOCK_VIOLATION, true, true},
                                           TRefusalCase{"DeniedAndStaying", ERROR_ACCESS_DENIED, true, false},
                                           TRefusalCase{"DeniedAndGone", ERROR_ACCESS_DENIED, false, false},
                                           TRefusalCase{"DiskFull", ERROR_DISK_FULL, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second run of this test program, told through its environment to start a save of the file and
// wait half way through its write until it is killed. It does so before any test runs.
constexpr wchar_t HeldSaveVariable[] = L"PASSGEN_TEST_HELD_SAVE";

class THangingIo : public TFileIo {
public:
    explicit THangingIo(HANDLE started) : started_(started) {}
    bool WriteAll(TNativeFile file, std::string_view bytes) override
    {
        TFileIo::WriteAll(file, bytes.substr(0, bytes.size() / 2));
        ::SetEvent(started_);
        ::Sleep(INFINITE);
        return false;
    }

private:
    HANDLE started_;
};

// The variable holds the event that tells the parent the temporary file exists, a bar, and the file.
bool RunHeldSaveWhenAsked()
{
    const auto fields = EnvironmentFields(HeldSaveVariable);
    if (fields.size() != 2)
        return false;
    THangingIo io(::OpenEventW(EVENT_MODIFY_STATE, FALSE, fields[0].c_str()));
    try {
        ReplaceFileBytes(fields[1], std::string(50000, 'x'), io);
    } catch (...) {
    }
    ::ExitProcess(1);
}

const bool HeldSaveRan = RunHeldSaveWhenAsked();

class KilledSaveTest : public ConfigFaultTest {
protected:
    // Another process saving the file, waiting with its temporary file open; killed when the
    // result goes.
    std::unique_ptr<TChild> StartHeldSave()
    {
        const TEvent ready;
        auto child = std::make_unique<TChild>(HeldSaveVariable, ready.Name() + L"|" + File().native());
        const HANDLE either[] = {ready.Get(), child->Process()};
        EXPECT_EQ(::WaitForMultipleObjects(2, either, FALSE, INFINITE), WAIT_OBJECT_0)
            << "the child's save ended before its write";
        return child;
    }
};

TEST_F(KilledSaveTest, AtMostOneLeftoverStaysAndTheNextSaveRemovesIt)
{
    WriteBytes(File(), OldBytes);
    for (int killed = 0; killed < 3; ++killed) {
        StartHeldSave().reset();
        EXPECT_EQ(ReadBytes(File()), OldBytes);
        ASSERT_EQ(Temporaries().size(), 1u) << "after " << killed + 1 << " killed saves";
        EXPECT_TRUE(IsTemporaryNameOf(File(), Temporaries().front()));
    }

    ReplaceFileBytes(File(), "new", SystemFileIo());

    EXPECT_EQ(ReadBytes(File()), "new");
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(KilledSaveTest, TemporaryOfASaveStillRunningIsLeftAlone)
{
    WriteBytes(File(), OldBytes);
    auto writer = StartHeldSave();
    const auto held = Temporaries();

    ReplaceFileBytes(File(), "new", SystemFileIo());

    EXPECT_EQ(held.size(), 1u);
    EXPECT_EQ(Temporaries(), held);
    EXPECT_EQ(ReadBytes(File()), "new");
    writer.reset();
}

}  // namespace
