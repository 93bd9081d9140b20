// Writing in place refused by the system itself part-way: a limit on the size of the files a
// process may write, in a child process of its own.
#include "FileAccess.h"
#include "SettingsTestSupport.h"

#include <csignal>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr rlim_t SizeLimit = 1024;

// The folder takes no new file, so the save writes in place.
class TInPlaceIo final : public TFileIo {
public:
    std::optional<TSystemError> NewFilesRefusedBeside(const std::filesystem::path&) override { return EACCES; }
};

enum class TOutcome { Saved, Refused, RefusedMaybeDamaged, KilledBySizeSignal };

std::ostream& operator<<(std::ostream& out, TOutcome outcome)
{
    constexpr const char* names[] = {"saved", "refused", "refused, maybe damaged", "killed by SIGXFSZ"};
    return out << names[static_cast<int>(outcome)];
}

struct TLimitCase {
    const char* name;
    std::size_t oldSize;
    std::size_t newSize;
    bool signalIgnored;  // as a program that ignores SIGXFSZ sees the refusal: EFBIG
    TOutcome outcome;
    bool oldBytesKept;
};

void PrintTo(const TLimitCase& limit, std::ostream* out)
{
    *out << limit.name;
}

class SizeLimitedWriteInPlace : public TTempFolderTest, public ::testing::WithParamInterface<TLimitCase> {
protected:
    std::filesystem::path File() const { return Folder() / "passgen.INI"; }

    // Saves `bytes` in a child process whose files may not grow past SizeLimit.
    TOutcome SaveInLimitedChild(const std::string& bytes)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGXFSZ, GetParam().signalIgnored ? SIG_IGN : SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = SizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            TInPlaceIo io;
            try {
                ReplaceFileBytes(File(), bytes, io);
            } catch (const TFileError& error) {
                ::_exit(error.MayBeDamaged() ? 3 : 2);
            }
            ::_exit(0);
        }
        EXPECT_GT(child, 0) << std::strerror(errno);
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ)
            return TOutcome::KilledBySizeSignal;
        EXPECT_TRUE(WIFEXITED(status)) << status;
        switch (WEXITSTATUS(status)) {
            case 0: return TOutcome::Saved;
            case 2: return TOutcome::Refused;
            default: return TOutcome::RefusedMaybeDamaged;
        }
    }
};

// Text of `size` bytes in the settings file's shape, told apart by its `letter`.
std::string Text(std::size_t size, char letter)
{
    std::string text = "[Form]\nTop=1\n";
    while (text.size() < size) text += std::string("; ") + letter + " note\n";
    return text.substr(0, size);
}

TEST_P(SizeLimitedWriteInPlace, KeepsTheOldBytesOrSaysTheFileMayBeDamaged)
{
    const std::string old = Text(GetParam().oldSize, 'o');
    const std::string saved = Text(GetParam().newSize, 'n');
    WriteBytes(File(), old);

    EXPECT_EQ(SaveInLimitedChild(saved), GetParam().outcome);

    const std::string now = ReadBytes(File());
    if (GetParam().oldBytesKept) {
        EXPECT_TRUE(now == old) << now.size() << " bytes, ending in " << now.substr(now.size() - 20);
    } else if (GetParam().outcome == TOutcome::Saved) {
        EXPECT_EQ(now, saved);
    }
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
}

// A file already past the limit may be cut shorter, but what is written past the limit, and the
// old length, cannot be put back.
INSTANTIATE_TEST_SUITE_P(Cases, SizeLimitedWriteInPlace,
                         ::testing::Values(TLimitCase{"UnderTheLimit", 600, 1000, true, TOutcome::Saved, false},
                                           TLimitCase{"GrowingPastTheLimit", 600, 3000, true, TOutcome::Refused,
                                                      true},
                                           TLimitCase{"GrowingPastTheLimitUnderTheSignal", 600, 3000, false,
                                                      TOutcome::KilledBySizeSignal, true},
                                           TLimitCase{"ShrinkingFromPastTheLimit", 3000, 2000, true,
                                                      TOutcome::RefusedMaybeDamaged, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
