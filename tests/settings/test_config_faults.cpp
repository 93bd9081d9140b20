// Every way reading or saving can fail: the user is told once, and the file on disk keeps its bytes.
#include "SettingsTestSupport.h"

#include <cstring>
#include <functional>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const std::string OldBytes = "[Form]\r\nTop=1\r\nLeft=2\r\n; keep me\r\n";

class ConfigFaultTest : public TTempFolderTest {
protected:
    std::filesystem::path File() const { return Folder() / "passgen.INI"; }

    // A state that differs from every value in OldBytes, so a save has something to write.
    void SetUp() override
    {
        TTempFolderTest::SetUp();
        window.top = 100;
        window.left = 200;
        options.SetLength(30);
    }

    void ExpectSaveFails(TFileIo& io = SystemFileIo())
    {
        SaveConfig(File(), options, window, reporter, io);
        EXPECT_EQ(reporter.messages, std::vector<std::string>{WriteErrorText});
    }

    void ExpectLoadFails(TFileIo& io = SystemFileIo())
    {
        const TGeneratorOptions designed;
        LoadConfig(File(), options, window, reporter, io);
        EXPECT_EQ(reporter.messages, std::vector<std::string>{ReadErrorText});
        EXPECT_EQ(window.top, 100);  // nothing was applied
        EXPECT_EQ(options.Checked(TBox::cb_Namber), designed.Checked(TBox::cb_Namber));
    }

    TGeneratorOptions options;
    TFakeWindow window;
    TRecordingReporter reporter;
};

// Fails one disk step the way a full disk or a pulled cable would.
class TFailingIo : public TFileIo {
public:
    enum class TStep { Read, Write, Flush };
    explicit TFailingIo(TStep step) : step_(step) {}

    bool ReadAll(TNativeFile fd, std::string& bytes) override
    {
        return step_ != TStep::Read && TFileIo::ReadAll(fd, bytes);
    }
    bool WriteAll(TNativeFile fd, std::string_view bytes) override
    {
        if (step_ != TStep::Write)
            return TFileIo::WriteAll(fd, bytes);
        TFileIo::WriteAll(fd, bytes.substr(0, bytes.size() / 2));  // part of it reached the disk
        return false;
    }
    bool Flush(TNativeFile fd) override { return step_ != TStep::Flush && TFileIo::Flush(fd); }

private:
    TStep step_;
};

TEST_F(ConfigFaultTest, ReadOnlyFileIsNotSavedEvenByRoot)
{
    WriteBytes(File(), OldBytes);
    std::filesystem::permissions(File(), std::filesystem::perms(0444));

    ExpectSaveFails();
    EXPECT_EQ(ReadBytes(File()), OldBytes);
    EXPECT_EQ(std::filesystem::status(File()).permissions(), std::filesystem::perms(0444));
}

TEST_F(ConfigFaultTest, ReadOnlyFileFailsAtTheFirstWriteEvenWithNothingToChange)
{
    WriteBytes(File(), OldBytes);
    std::filesystem::permissions(File(), std::filesystem::perms(0444));
    LoadConfig(File(), options, window, reporter);
    ASSERT_TRUE(reporter.messages.empty());  // reading a read-only file is fine
    SaveConfig(File(), options, window, reporter);
    SaveConfig(File(), options, window, reporter);

    EXPECT_EQ(reporter.messages, (std::vector<std::string>{WriteErrorText, WriteErrorText}));
    EXPECT_EQ(ReadBytes(File()), OldBytes);
}

TEST_F(ConfigFaultTest, MissingFolder)
{
    const auto file = Folder() / "gone" / "passgen.INI";
    SaveConfig(file, options, window, reporter);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{WriteErrorText});
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
}

TEST_F(ConfigFaultTest, ReadOnlyFolderGetsNoNewFile)
{
    std::filesystem::permissions(Folder(), std::filesystem::perms(0555));
    ExpectSaveFails();
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(ConfigFaultTest, WritableFileInReadOnlyFolderIsNotReplaced)
{
    WriteBytes(File(), OldBytes);
    std::filesystem::permissions(Folder(), std::filesystem::perms(0555));
    ExpectSaveFails();
    EXPECT_EQ(ReadBytes(File()), OldBytes);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
}

TEST_F(ConfigFaultTest, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    for (const auto step : {TFailingIo::TStep::Write, TFailingIo::TStep::Flush}) {
        WriteBytes(File(), OldBytes);
        reporter.messages.clear();
        TFailingIo io(step);
        ExpectSaveFails(io);
        EXPECT_EQ(ReadBytes(File()), OldBytes);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
    }
}

TEST_F(ConfigFaultTest, FailedWriteOfANewFileLeavesNothing)
{
    TFailingIo io(TFailingIo::TStep::Write);
    ExpectSaveFails(io);
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(ConfigFaultTest, UnreadableFileIsReportedAndNeverReplaced)
{
    WriteBytes(File(), OldBytes);
    TFailingIo io(TFailingIo::TStep::Read);
    ExpectLoadFails(io);
    reporter.messages.clear();
    ExpectSaveFails(io);
    EXPECT_EQ(ReadBytes(File()), OldBytes);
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
                         ::testing::Values(TSpecialCase{"Folder", MakeFolder, false},
                                           TSpecialCase{"Pipe", MakePipe, false},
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
