// The Windows side of the settings file: wide paths, the read-only attribute, device names, the
// turns of in-place writers, and saves killed in another process.
#include "ChildProcess.h"
#include "ConfigFaultTest.h"
#include "FileAccess.h"
#include "FileAccessWindows.h"

#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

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

// The turn in-place writers take is named for the file: every spelling of its path leads to the
// same one, and another file put in its place has a turn of its own.
class InPlaceTurnTest : public ConfigFaultTest {
protected:
    static std::wstring TurnNameOf(const std::filesystem::path& file)
    {
        const HANDLE handle = ::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE) << file;
        const std::optional<std::wstring> name = InPlaceTurnName(handle);
        ::CloseHandle(handle);
        EXPECT_TRUE(name) << file;
        return name.value_or(L"");
    }

    static std::wstring ShortPath(const std::filesystem::path& file)
    {
        std::wstring path(MAX_PATH, L'\0');
        path.resize(::GetShortPathNameW(file.c_str(), path.data(), MAX_PATH));
        return path;
    }
};

TEST_F(InPlaceTurnTest, EverySpellingOfThePathNamesOneTurn)
{
    WriteBytes(File(), OldBytes);
    const std::wstring full = std::filesystem::absolute(File()).native();
    const std::wstring shortPath = ShortPath(full);
    ASSERT_NE(shortPath, full);  // the test's folder has a long name
    std::wstring upper = full;
    ::CharUpperW(upper.data());

    const std::wstring name = TurnNameOf(File());
    for (const std::wstring& spelling : {full, L"\\\\?\\" + full, shortPath, upper})
        EXPECT_EQ(TurnNameOf(spelling), name) << spelling;
}

TEST_F(InPlaceTurnTest, AnotherFileInTheSamePlaceHasATurnOfItsOwn)
{
    WriteBytes(File(), OldBytes);
    const std::wstring before = TurnNameOf(File());
    WriteBytes(Folder() / "other.INI", OldBytes);
    ASSERT_TRUE(::MoveFileExW((Folder() / "other.INI").c_str(), File().c_str(), MOVEFILE_REPLACE_EXISTING));

    EXPECT_NE(TurnNameOf(File()), before);
}

// Looks, in the middle of its write in place, at the turn the save holds: by the file's name in the
// namespace every session shares, and at who may do what with it.
class TTurnLookingIo final : public TFileIo {
public:
    explicit TTurnLookingIo(std::wstring name) : name_(std::move(name)) {}
    std::optional<TSystemError> NewFilesRefusedBeside(const std::filesystem::path&) override
    {
        return ERROR_ACCESS_DENIED;
    }
    bool WriteAll(TNativeFile file, std::string_view bytes) override
    {
        const HANDLE turn = ::OpenMutexW(READ_CONTROL | SYNCHRONIZE, FALSE, name_.c_str());
        if (turn != nullptr) {
            PSECURITY_DESCRIPTOR descriptor = nullptr;
            wchar_t* text = nullptr;
            if (::GetSecurityInfo(turn, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr,
                                  nullptr, &descriptor) == ERROR_SUCCESS &&
                ::ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                                       DACL_SECURITY_INFORMATION, &text, nullptr))
                access = text;
            ::LocalFree(text);
            ::LocalFree(descriptor);
            ::CloseHandle(turn);
        }
        seen = turn != nullptr;
        return TFileIo::WriteAll(file, bytes);
    }

    bool seen = false;
    std::wstring access;

private:
    std::wstring name_;
};

// Users of one terminal server writing one shared file take turns with each other: the turn is
// where every session sees it, and every user's copy may wait for it and pass it on, no more.
TEST_F(InPlaceTurnTest, IsSharedByEverySessionAndUser)
{
    WriteBytes(File(), OldBytes);
    TTurnLookingIo io(L"Global\\" + TurnNameOf(File()));

    ReplaceFileBytes(File(), "[Form]\r\nTop=3\r\n", io);

    EXPECT_TRUE(io.seen);
    EXPECT_EQ(io.access, L"D:(A;;0x100001;;;AU)");
    EXPECT_EQ(ReadBytes(File()), "[Form]\r\nTop=3\r\n");
}

// Both parts of the file's identity count: files on two volumes may have the same index.
TEST(InPlaceTurnName, TellsVolumesAndFilesApart)
{
    const std::wstring names[] = {InPlaceTurnName(1, 5), InPlaceTurnName(2, 5), InPlaceTurnName(1, 6),
                                  InPlaceTurnName(1, 5ull << 32)};
    for (std::size_t one = 0; one < std::size(names); ++one)
        for (std::size_t other = one + 1; other < std::size(names); ++other)
            EXPECT_NE(names[one], names[other]) << one << " and " << other;
}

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
