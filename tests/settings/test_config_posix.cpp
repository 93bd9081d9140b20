// POSIX permission bits, special files and symbolic links at the settings path.
#include "ConfigFaultTest.h"

#include <cstring>
#include <functional>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST_F(ConfigFaultTest, SaveWritesThroughASymbolicLinkAndKeepsPermissions)
{
    const auto target = Folder() / "real.ini";
    WriteBytes(target, "[Form]\nTop=1\n");
    std::filesystem::permissions(target, std::filesystem::perms(0640));
    std::filesystem::create_symlink("real.ini", File());

    window.top = 2;
    SaveConfig(File(), options, window, reporter);

    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_EQ(ReadBytes(target).substr(0, 14), "[Form]\nTop=2\nL");
    EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(FolderNames().size(), 2u);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ConfigFaultTest, ReadOnlyFileIsNotSavedEvenByRoot)
{
    WriteBytes(File(), OldBytes);
    std::filesystem::permissions(File(), std::filesystem::perms(0444));

    ExpectSaveFails();
    EXPECT_EQ(ReadBytes(File()), OldBytes);
    EXPECT_EQ(std::filesystem::status(File()).permissions(), std::filesystem::perms(0444));
}

TEST_F(ConfigFaultTest, ReadOnlyFileFailsAtEveryCloseThatHasSomethingToWrite)
{
    WriteBytes(File(), OldBytes);
    std::filesystem::permissions(File(), std::filesystem::perms(0444));
    LoadConfig(File(), options, window, reporter);
    ASSERT_TRUE(reporter.messages.empty());         // reading a read-only file is fine
    SaveConfig(File(), options, window, reporter);  // the keys the file lacks
    SaveConfig(File(), options, window, reporter);

    EXPECT_EQ(reporter.messages, (std::vector<std::string>{WriteErrorText, WriteErrorText}));
    EXPECT_EQ(ReadBytes(File()), OldBytes);
}

TEST_F(ConfigFaultTest, ReadOnlyFolderGetsNoNewFile)
{
    std::filesystem::permissions(Folder(), std::filesystem::perms(0555));
    ExpectSaveFails();
    EXPECT_TRUE(FolderNames().empty());
}

// A folder that takes no new file cannot hold a temporary: a file that may be written is written in
// place, the same file with its permissions, cut to its new, shorter length, and nothing else
// appears beside it.
TEST_F(ConfigFaultTest, WritableFileInReadOnlyFolderIsWrittenInPlace)
{
    const std::string rest =
        "Left=200\r\n[Checked]\r\nSpinEdit1=30\r\ncb_Namber=0\r\ncb_LatinAlf=0\r\ncb_PropLat=0\r\n"
        "cb_StrochLat=0\r\ncb_RusAlf=0\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\ncb_AUtoCopyToClip=0\r\n"
        "[Enabled]\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\ncb_PropRus=1\r\ncb_StrochRus=1\r\n";
    WriteBytes(File(), "[Form]\r\nTop=1000000000\r\n" + rest);
    std::filesystem::permissions(File(), std::filesystem::perms(0640));
    struct stat before {};
    ASSERT_EQ(::stat(File().c_str(), &before), 0);
    std::filesystem::permissions(Folder(), std::filesystem::perms(0555));

    window.top = 1;
    SaveConfig(File(), options, window, reporter);

    EXPECT_TRUE(reporter.messages.empty()) << reporter.causes.front();
    EXPECT_EQ(ReadBytes(File()), "[Form]\r\nTop=1\r\n" + rest);
    struct stat after {};
    ASSERT_EQ(::stat(File().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
}

TEST_F(ConfigFaultTest, FileWithoutReadPermissionIsNeverReplaced)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file; the unreadable case is covered through the I/O seam";
    WriteBytes(File(), OldBytes);
    std::filesystem::permissions(File(), std::filesystem::perms(0200));
    ExpectLoadFails();
    reporter.messages.clear();
    ExpectSaveFails();
    std::filesystem::permissions(File(), std::filesystem::perms(0600));
    EXPECT_EQ(ReadBytes(File()), OldBytes);
}

// Something other than a regular file at the path, directly or through a symbolic link: never
// opened (a pipe would block the test), never written, never replaced.
struct TSpecialCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    bool throughLink;
};

class NonRegularFile : public ConfigFaultTest, public ::testing::WithParamInterface<TSpecialCase> {
protected:
    std::filesystem::path Thing() const { return Folder() / "thing"; }

    void SetUp() override
    {
        ConfigFaultTest::SetUp();
        const auto at = GetParam().throughLink ? Thing() : File();
        GetParam().make(at);
        if (GetParam().throughLink)
            std::filesystem::create_symlink(Thing(), File());
    }

    void ExpectUntouched() const
    {
        const auto at = GetParam().throughLink ? Thing() : File();
        const auto type = std::filesystem::status(at).type();
        EXPECT_NE(type, std::filesystem::file_type::regular);
        EXPECT_NE(type, std::filesystem::file_type::not_found);
        if (GetParam().throughLink) {
            EXPECT_TRUE(std::filesystem::is_symlink(File()));
        }
        if (type == std::filesystem::file_type::directory) {
            EXPECT_TRUE(std::filesystem::is_empty(at));
        }
    }
};

TEST_P(NonRegularFile, IsNotLoaded)
{
    ExpectLoadFails();
    ExpectUntouched();
}

TEST_P(NonRegularFile, IsNotSavedOver)
{
    ExpectSaveFails();
    ExpectUntouched();
    EXPECT_EQ(FolderNames().size(), GetParam().throughLink ? 2u : 1u);
}

void MakeFolder(const std::filesystem::path& at)
{
    std::filesystem::create_directory(at);
}

void MakePipe(const std::filesystem::path& at)
{
    ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0) << std::strerror(errno);
}

void MakeSocket(const std::filesystem::path& at)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(at.native().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, at.c_str());
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);  // the socket file stays behind
}

INSTANTIATE_TEST_SUITE_P(Cases, NonRegularFile,
                         ::testing::Values(TSpecialCase{"Pipe", MakePipe, false},
                                           TSpecialCase{"Socket", MakeSocket, false},
                                           TSpecialCase{"LinkToFolder", MakeFolder, true},
                                           TSpecialCase{"LinkToPipe", MakePipe, true},
                                           TSpecialCase{"LinkToSocket", MakeSocket, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigFaultTest, LinkLoopIsReported)
{
    std::filesystem::create_symlink("passgen.INI", File());
    ExpectLoadFails();
    reporter.messages.clear();
    ExpectSaveFails();
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
}

}  // namespace
