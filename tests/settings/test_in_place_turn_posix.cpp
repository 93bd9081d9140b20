// The turn that in-place saves take, held by another user's process: any process that may read the
// file can take its lock (`flock -x passgen.INI sleep 900`, a backup or sync tool), for as long as
// it likes. The save waits a moment, then gives up and says why.
#include "FileAccess.h"
#include "Patience.h"
#include "SettingsTestSupport.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The user a test run as root holds the file as.
constexpr uid_t NobodyUser = 65534;
constexpr gid_t NobodyGroup = 65534;

// The folder takes no new file, so the save writes in place; counts the attempts at the turn.
class TInPlaceIo final : public TFileIo {
public:
    std::optional<TSystemError> NewFilesRefusedBeside(const std::filesystem::path&) override { return EACCES; }
    bool TakeTurn(TNativeFile fd) override
    {
        ++turnsTried;
        return TFileIo::TakeTurn(fd);
    }
    int turnsTried = 0;
};

// A process of another user's, the user nobody when this test runs as root (a user running it has no
// other user to be, and holds the file as itself), that opens the file for reading only and takes its
// lock, until it is let go or 30 s have passed.
class TOtherUsersLock {
public:
    explicit TOtherUsersLock(const std::filesystem::path& file)
    {
        int ready[2];
        int release[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0)
            return;
        const char* path = file.c_str();
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setresgid(NobodyGroup, NobodyGroup, NobodyGroup) != 0 ||
                 ::setresuid(NobodyUser, NobodyUser, NobodyUser) != 0))
                ::_exit(3);
            const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(4);
            [[maybe_unused]] const ssize_t told = ::write(ready[1], "h", 1);
            pollfd released{release[0], POLLIN, 0};
            ::poll(&released, 1, 30000);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        pollfd told{ready[0], POLLIN, 0};
        char byte = 0;
        holding_ = child_ > 0 && ::poll(&told, 1, 10000) == 1 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    TOtherUsersLock(const TOtherUsersLock&) = delete;
    TOtherUsersLock& operator=(const TOtherUsersLock&) = delete;
    ~TOtherUsersLock() { LetGo(); }

    bool Holding() const { return holding_; }
    bool StillHolding() const { return holding_ && ::waitpid(child_, nullptr, WNOHANG) == 0; }

    void LetGo()
    {
        if (release_ >= 0)
            ::close(release_);
        release_ = -1;
        if (child_ > 0)
            ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

private:
    pid_t child_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

const std::string OldText = "[Form]\nTop=1\n";
const std::string NewText = "[Form]\nTop=2\n";

class InPlaceTurnHeld : public TTempFolderTest {
protected:
    std::filesystem::path File() const { return Folder() / "passgen.INI"; }

    // The file this test's user owns, which everyone may read and only its owner write.
    void SetUp() override
    {
        TTempFolderTest::SetUp();
        WriteBytes(File(), OldText);
        ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(File().c_str(), 0644), 0);
        holder_.emplace(File());
        if (!holder_->Holding())
            GTEST_SKIP() << "no process of the user nobody (65534) could be started to hold the file: the system "
                            "does not let this one become that user";
    }

    std::optional<TOtherUsersLock> holder_;
};

TEST_F(InPlaceTurnHeld, TheSaveGivesUpAndSaysAnotherProgramHoldsTheFile)
{
    TInPlaceIo io;
    try {
        ReplaceFileBytes(File(), NewText, io);
        ADD_FAILURE() << "saved only once the other program had let go";
    } catch (const TFileError& error) {
        EXPECT_EQ(error.Cause(), TFileCause::HeldByAnotherProgram) << error.what();
        EXPECT_FALSE(error.MayBeDamaged());
    }
    EXPECT_TRUE(holder_->StillHolding());
    EXPECT_EQ(ReadBytes(File()), OldText);

    holder_->LetGo();
    ReplaceFileBytes(File(), NewText, io);
    EXPECT_EQ(ReadBytes(File()), NewText);
}

// A program told to end (a termination signal, the session's end) tries for the turn once and
// waits no longer. That cannot be undone, so the save runs in a process of its own, whose exit
// status is the attempts it made, or 100 when it saved.
TEST_F(InPlaceTurnHeld, AProgramToldToEndTriesOnceAndWaitsNoLonger)
{
    EXPECT_EXIT(
        {
            StopWaiting();
            TInPlaceIo io;
            try {
                ReplaceFileBytes(File(), NewText, io);
                std::exit(100);
            } catch (const TFileError&) {
                std::exit(io.turnsTried);
            }
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadBytes(File()), OldText);
}

}  // namespace
