#include "ProcessGuard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

// The guard cannot be undone, so each test calls it in a child process and reads the outcome from
// the child's exit status; a child says what went wrong on stderr.
namespace {

int RunInChild(const std::function<void()>& child)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        child();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    _exit(1);
}

std::string OwnExecutable()
{
    std::array<char, 4096> path{};
    const ssize_t size = readlink("/proc/self/exe", path.data(), path.size());
    return size > 0 ? std::string(path.data(), static_cast<std::size_t>(size)) : std::string();
}

// A child that waits, guarded or not, until the parent closes its end of the pipe.
class TWaitingChild {
public:
    explicit TWaitingChild(bool guarded)
    {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            throw std::runtime_error("pipe");
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            if (guarded)
                KeepSecretsInProcess();
            char byte = 0;
            if (write(ready[1], &byte, 1) != 1)
                _exit(1);
            while (read(release[0], &byte, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char byte = 0;
        if (read(ready[0], &byte, 1) != 1)
            throw std::runtime_error("child did not start");
        close(ready[0]);
    }
    ~TWaitingChild()
    {
        close(release_);
        waitpid(pid_, nullptr, 0);
    }
    TWaitingChild(const TWaitingChild&) = delete;
    TWaitingChild& operator=(const TWaitingChild&) = delete;

    // Whether this process may open the child's memory for reading, as a debugger would.
    bool MemoryReadable() const
    {
        const int fd = open(("/proc/" + std::to_string(pid_) + "/mem").c_str(), O_RDONLY);
        if (fd < 0)
            return false;
        close(fd);
        return true;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

}  // namespace

TEST(KeepSecretsInProcess, TurnsCoreDumpsOffAndStillFindsTheOwnExecutable)
{
    const std::string executable = OwnExecutable();
    ASSERT_FALSE(executable.empty());
    const int status = RunInChild([&] {
        KeepSecretsInProcess();
        rlimit core{};
        if (getrlimit(RLIMIT_CORE, &core) != 0 || core.rlim_cur != 0 || core.rlim_max != 0)
            Fail("core size limit not 0/0");
        if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
            Fail("still dumpable");
        if (OwnExecutable() != executable)
            Fail("/proc/self/exe unreadable or different: '" + OwnExecutable() + "'");
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Where cores are off anyway (a hard limit of 0, a collector that drops them) this passes
// regardless; elsewhere a guard that left the limit or the dumpable flag alone leaves a core.
TEST(KeepSecretsInProcess, ACrashLeavesNoCore)
{
    char folderName[] = "/tmp/passgen-guard-XXXXXX";
    ASSERT_NE(mkdtemp(folderName), nullptr);
    const std::filesystem::path folder = folderName;
    const int status = RunInChild([&] {
        if (chdir(folder.c_str()) != 0)
            Fail("chdir");
        rlimit core{};
        getrlimit(RLIMIT_CORE, &core);
        core.rlim_cur = core.rlim_max;
        setrlimit(RLIMIT_CORE, &core);
        KeepSecretsInProcess();
        std::abort();
    });
    const bool emptyFolder = std::filesystem::is_empty(folder);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_TRUE(emptyFolder);
}

TEST(KeepSecretsInProcess, OtherProcessesOfTheUserCannotReadTheMemory)
{
    const TWaitingChild plain(false);
    const TWaitingChild guarded(true);
    if (guarded.MemoryReadable() && plain.MemoryReadable())
        GTEST_SKIP() << "this test runs with the right to read any process's memory";
    EXPECT_TRUE(plain.MemoryReadable());
    EXPECT_FALSE(guarded.MemoryReadable());
}
