// Saves killed part way by a real signal, and the writer's lock that keeps a running save's
// temporary file from being taken for a leftover.
#include "FileAccess.h"
#include "SettingsTestSupport.h"

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Stops its own process half way through the write, with the temporary file created and locked.
class TStoppingIo : public TFileIo {
public:
    bool WriteAll(TNativeFile file, std::string_view bytes) override
    {
        TFileIo::WriteAll(file, bytes.substr(0, bytes.size() / 2));
        ::raise(SIGSTOP);
        return TFileIo::WriteAll(file, bytes.substr(bytes.size() / 2));
    }
};

class KilledSaveTest : public TTempFolderTest {
protected:
    std::filesystem::path File() const { return Folder() / "passgen.INI"; }

    // A child process that is saving the file and has stopped in the middle of its write.
    pid_t StartStoppedSave(const std::string& bytes)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            TStoppingIo io;
            try {
                ReplaceFileBytes(File(), bytes, io);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        EXPECT_GT(child, 0) << std::strerror(errno);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, WUNTRACED), child);
        EXPECT_TRUE(WIFSTOPPED(status)) << "the child's save ended before its write: " << status;
        return child;
    }

    static void Kill(pid_t child)
    {
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
    }
};

TEST_F(KilledSaveTest, AtMostOneLeftoverStaysAndTheNextSaveRemovesIt)
{
    WriteBytes(File(), "old");
    for (int killed = 0; killed < 4; ++killed) {
        Kill(StartStoppedSave(std::string(50000, static_cast<char>('a' + killed))));
        EXPECT_EQ(ReadBytes(File()), "old");
        ASSERT_EQ(Temporaries().size(), 1u) << "after " << killed + 1 << " killed saves";
        EXPECT_TRUE(IsTemporaryNameOf(File(), Temporaries().front()));
    }

    ReplaceFileBytes(File(), "new", SystemFileIo());

    EXPECT_EQ(ReadBytes(File()), "new");
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(KilledSaveTest, TemporaryOfASaveStillRunningIsLeftAlone)
{
    WriteBytes(File(), "old");
    const pid_t writer = StartStoppedSave(std::string(50000, 'w'));
    const auto held = Temporaries();
    ASSERT_EQ(held.size(), 1u);

    ReplaceFileBytes(File(), "new", SystemFileIo());

    EXPECT_EQ(Temporaries(), held);
    EXPECT_EQ(ReadBytes(File()), "new");

    // Let the writer finish: its whole file takes the place of ours.
    ASSERT_EQ(::kill(writer, SIGCONT), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadBytes(File()), std::string(50000, 'w'));
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(KilledSaveTest, LinksPipesAndFoldersUnderOurNamesAreLeftAlone)
{
    WriteBytes(Folder() / "elsewhere", "keep");
    std::filesystem::create_symlink("elsewhere", Folder() / ".passgen.INI.1.1.tmp");
    std::filesystem::create_symlink("nowhere", Folder() / ".passgen.INI.1.2.tmp");
    ASSERT_EQ(::mkfifo((Folder() / ".passgen.INI.1.3.tmp").c_str(), 0600), 0);
    std::filesystem::create_directory(Folder() / ".passgen.INI.1.4.tmp");

    ReplaceFileBytes(File(), "new", SystemFileIo());

    EXPECT_EQ(FolderNames().size(), 6u);
    EXPECT_TRUE(std::filesystem::is_symlink(Folder() / ".passgen.INI.1.1.tmp"));
    EXPECT_TRUE(std::filesystem::is_symlink(Folder() / ".passgen.INI.1.2.tmp"));
    EXPECT_EQ(ReadBytes(Folder() / "elsewhere"), "keep");
    EXPECT_TRUE(std::filesystem::is_fifo(Folder() / ".passgen.INI.1.3.tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(Folder() / ".passgen.INI.1.4.tmp"));
}

// A leftover in the settings file's folder is ours only if it carries this file's name.
TEST_F(KilledSaveTest, LeftoversOfAnotherSettingsFileAreLeftAlone)
{
    const auto other = Folder() / "other.INI";
    Kill([&] {
        const pid_t child = ::fork();
        if (child == 0) {
            TStoppingIo io;
            try {
                ReplaceFileBytes(other, "other", io);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, WUNTRACED);
        return child;
    }());
    const auto leftovers = FolderNames();
    ASSERT_EQ(leftovers.size(), 1u);

    ReplaceFileBytes(File(), "new", SystemFileIo());

    EXPECT_TRUE(std::filesystem::exists(Folder() / leftovers.front()));
}

}  // namespace
