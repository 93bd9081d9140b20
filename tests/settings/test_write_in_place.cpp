// Writing the settings file in place, where it cannot be replaced: a write that fails part-way
// leaves the old bytes, or says the file may be damaged when they cannot be put back, and the one
// write starts at the first byte that changes.
#include "ConfigFaultTest.h"
#include "FileAccess.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The folder takes no new file, so every save writes in place. The step asked to fail fails the
// first `failures` times, part of a write reaching the disk, the way a full disk or a pulled
// cable would.
class TInPlaceIo final : public TFileIo {
public:
    enum class TFault { None, Write, Flush };
    explicit TInPlaceIo(TFault fault = TFault::None, int failures = 1) : fault_(fault), failures_(failures) {}

    std::optional<TSystemError> NewFilesRefusedBeside(const std::filesystem::path&) override
    {
        return SystemErrorFor(TFileFault::ReadOnly);
    }
    bool WriteAll(TNativeFile file, std::string_view bytes) override
    {
        writes.emplace_back(bytes);
        if (!FailsNow(TFault::Write))
            return TFileIo::WriteAll(file, bytes);
        TFileIo::WriteAll(file, bytes.substr(0, bytes.size() / 2));
        return false;
    }
    bool Flush(TNativeFile file) override { return !FailsNow(TFault::Flush) && TFileIo::Flush(file); }

    std::vector<std::string> writes;

private:
    bool FailsNow(TFault step)
    {
        if (fault_ != step || failures_ == 0)
            return false;
        --failures_;
        return true;
    }

    TFault fault_;
    int failures_;
};

const std::string Old = "[Form]\r\nTop=1\r\nLeft=2\r\n";

struct TFailedWriteCase {
    const char* name;
    TInPlaceIo::TFault fault;
    std::string bytes;
};

void PrintTo(const TFailedWriteCase& failure, std::ostream* out)
{
    *out << failure.name;
}

class FailedWriteInPlace : public ConfigFaultTest, public ::testing::WithParamInterface<TFailedWriteCase> {};

TEST_P(FailedWriteInPlace, PutsTheOldBytesBack)
{
    WriteBytes(File(), Old);
    TInPlaceIo io(GetParam().fault);

    try {
        ReplaceFileBytes(File(), GetParam().bytes, io);
        ADD_FAILURE() << "the failed write was not reported";
    } catch (const TFileError& error) {
        EXPECT_FALSE(error.MayBeDamaged()) << error.what();
    }

    EXPECT_EQ(ReadBytes(File()), Old);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedWriteInPlace,
    ::testing::Values(TFailedWriteCase{"ShorterWrite", TInPlaceIo::TFault::Write, "[Main]\r\nT"},
                      TFailedWriteCase{"LongerWrite", TInPlaceIo::TFault::Write,
                                       "[Form]\r\nTop=1000\r\nLeft=2000\r\nWidth=3\r\n"},
                      TFailedWriteCase{"SameLengthWrite", TInPlaceIo::TFault::Write,
                                       "[Main]\r\nTop=7\r\nLeft=8\r\n"},
                      TFailedWriteCase{"ShorterFlush", TInPlaceIo::TFault::Flush, "[Form]\r\n"},
                      TFailedWriteCase{"LongerFlush", TInPlaceIo::TFault::Flush, Old + "Width=3\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The flush fails again as the old bytes are put back (a network drive gone): the save cannot
// tell what the disk holds, and says so.
TEST_F(ConfigFaultTest, InPlaceWriteWhoseOldBytesCannotBePutBackSaysTheFileMayBeDamaged)
{
    WriteBytes(File(), Old);
    TInPlaceIo io(TInPlaceIo::TFault::Flush, 2);

    try {
        ReplaceFileBytes(File(), "[Form]\r\nTop=1\r\nLeft=9\r\n", io);
        ADD_FAILURE() << "the failed write was not reported";
    } catch (const TFileError& error) {
        EXPECT_TRUE(error.MayBeDamaged()) << error.what();
    }
}

// Only the bytes from the first change on are written, in one write, so the moment in which a
// killed save would leave a mix is as short as it can be.
TEST_F(ConfigFaultTest, InPlaceWriteStartsAtTheFirstChangedByte)
{
    WriteBytes(File(), Old);
    TInPlaceIo io;

    ReplaceFileBytes(File(), "[Form]\r\nTop=1\r\nLeft=9\r\nWidth=3\r\n", io);

    EXPECT_EQ(ReadBytes(File()), "[Form]\r\nTop=1\r\nLeft=9\r\nWidth=3\r\n");
    EXPECT_EQ(io.writes, std::vector<std::string>{"9\r\nWidth=3\r\n"});
}

}  // namespace
