// Every way reading or saving can fail: the user is told once, and the file on disk keeps its bytes.
#include "ConfigFaultTest.h"

#include <string>
#include <vector>

namespace {

TEST_F(ConfigFaultTest, MissingFolder)
{
    const auto file = Folder() / "gone" / "passgen.INI";
    SaveConfig(file, options, window, reporter);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{WriteErrorText});
    EXPECT_FALSE(std::filesystem::exists(file.parent_path()));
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

TEST_F(ConfigFaultTest, FolderAtThePathIsNeitherLoadedNorSavedOver)
{
    std::filesystem::create_directory(File());
    ExpectLoadFails();
    reporter.messages.clear();
    ExpectSaveFails();
    EXPECT_TRUE(std::filesystem::is_directory(File()));
    EXPECT_TRUE(std::filesystem::is_empty(File()));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
}

}  // namespace
