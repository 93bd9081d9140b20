// The Windows side of where the settings live: the user's roaming application data, which files this
// user may write, and a file written in place where its folder takes no new file.
#include "FileAccess.h"
#include "SettingsFiles.h"
#include "SettingsTestSupport.h"

#include <optional>
#include <string>

#include <windows.h>

namespace {

TEST(UserSettingsPathWindows, IsInTheRoamingApplicationData)
{
    std::wstring appData(MAX_PATH, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(L"APPDATA", appData.data(), MAX_PATH);
    ASSERT_GT(length, 0u);
    appData.resize(length);
    EXPECT_EQ(UserSettingsPath(), std::filesystem::path(appData) / L"passgen" / L"passgen.INI");
}

// ctest runs this once more in a Russian session (LC_ALL=ru_RU.UTF-8 under Wine), where it must not
// be skipped.
TEST(SystemErrorTextWindows, SpeaksTheUsersLanguage)
{
    if (PRIMARYLANGID(::GetUserDefaultLangID()) != LANG_RUSSIAN)
        GTEST_SKIP() << "not a Russian session";
    const std::string text = SystemErrorText(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(text[0] == '\xD0' || text[0] == '\xD1') << text;  // a Cyrillic letter in UTF-8
    EXPECT_NE(text.back(), '.') << text;
    EXPECT_NE(text.back(), '\n') << text;
}

class PlacesTest : public TTempFolderTest {
protected:
    std::filesystem::path File() const { return Folder() / "passgen.INI"; }
};

TEST_F(PlacesTest, MayWriteAWritableFileOnly)
{
    EXPECT_FALSE(MayWrite(File()));  // missing
    WriteBytes(File(), "[Form]\r\n");
    EXPECT_TRUE(MayWrite(File()));
    ASSERT_TRUE(::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(MayWrite(File()));
    EXPECT_FALSE(MayWrite(Folder()));
    EXPECT_FALSE(MayWrite(Folder() / "NUL"));
}

TEST_F(PlacesTest, AWritableFolderTakesNewFilesAndTheProbeLeavesNothing)
{
    EXPECT_EQ(SystemFileIo().NewFilesRefusedBeside(File()), std::nullopt);
    EXPECT_TRUE(FolderNames().empty());
    EXPECT_EQ(SystemFileIo().NewFilesRefusedBeside(Folder() / "missing" / "passgen.INI"),
              std::optional<TSystemError>(ERROR_PATH_NOT_FOUND));
}

// The folder's refusal as Program Files gives it to a user.
class TRefusingFolderIo final : public TFileIo {
public:
    std::optional<TSystemError> NewFilesRefusedBeside(const std::filesystem::path&) override
    {
        return ERROR_ACCESS_DENIED;
    }
};

struct TFileId {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const TFileId&) const = default;
};

TFileId IdOf(const std::filesystem::path& file)
{
    const HANDLE handle =
        ::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(::GetFileInformationByHandle(handle, &info));
    ::CloseHandle(handle);
    return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// No temporary can be made, so the same file takes the new bytes, cut to their length.
TEST_F(PlacesTest, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    WriteBytes(File(), "[Form]\r\nTop=1000000000\r\n");
    const TFileId before = IdOf(File());
    TRefusingFolderIo io;

    ReplaceFileBytes(File(), "[Form]\r\nTop=1\r\n", io);

    EXPECT_EQ(ReadBytes(File()), "[Form]\r\nTop=1\r\n");
    EXPECT_EQ(IdOf(File()), before);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
}

TEST_F(PlacesTest, NoNewFileWhereTheFolderRefusesIt)
{
    TRefusingFolderIo io;
    try {
        ReplaceFileBytes(File(), "[Form]\r\n", io);
        FAIL() << "made a file the folder refuses";
    } catch (const TFileError& error) {
        EXPECT_EQ(error.Path(), DisplayPath(File()));
        EXPECT_EQ(error.Reason(), SystemErrorText(ERROR_ACCESS_DENIED));
    }
    EXPECT_TRUE(FolderNames().empty());
}

}  // namespace
