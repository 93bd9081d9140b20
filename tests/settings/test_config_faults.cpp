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

// A window that loaded nothing: the file could not be read at start.
TEST_F(ConfigFaultTest, AfterAFailedLoadOnlyTheValuesTheUserChangedAreSaved)
{
    const std::string stored =
        "[Form]\r\nTop=7\r\nLeft=8\r\n[Checked]\r\nSpinEdit1=17\r\ncb_Namber=1\r\n"
        "cb_RusAlf=1\r\n; the user's own note\r\n";
    WriteBytes(File(), stored);
    TGeneratorOptions designed;
    TFakeWindow notPlaced;
    notPlaced.top = 50;
    notPlaced.left = 50;
    const TConfigValues unread = ConfigValues(designed, notPlaced);

    // Nothing changed: nothing is written, whatever the window shows instead of the file's values.
    SaveConfigChanges(File(), designed, notPlaced, unread, reporter);
    EXPECT_EQ(ReadBytes(File()), stored);

    // The user changed the length and the copy box: those two keys are saved, and only they.
    designed.SetLength(25);
    designed.SetChecked(TBox::cb_AUtoCopyToClip, true);
    SaveConfigChanges(File(), designed, notPlaced, unread, reporter);
    EXPECT_EQ(ReadBytes(File()),
              "[Form]\r\nTop=7\r\nLeft=8\r\n[Checked]\r\nSpinEdit1=25\r\ncb_Namber=1\r\n"
              "cb_RusAlf=1\r\n; the user's own note\r\ncb_AUtoCopyToClip=1\r\n");
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ConfigFaultTest, AfterAFailedLoadAFileThatIsGoneGetsEveryKey)
{
    const TGeneratorOptions designed;
    SaveConfigChanges(File(), designed, window, ConfigValues(designed, window), reporter);

    TGeneratorOptions loaded;
    loaded.SetLength(3);
    TFakeWindow placed;
    LoadConfig(File(), loaded, placed, reporter);
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(ConfigValues(loaded, placed), ConfigValues(designed, window));
}

TEST_F(ConfigFaultTest, FileStillUnreadableAtCloseIsNotWritten)
{
    WriteBytes(File(), OldBytes);
    TFailingIo io(TFailingIo::TStep::Read);
    LoadConfig(File(), options, window, reporter, io);
    const TConfigValues unread = ConfigValues(options, window);
    options.SetLength(44);
    reporter.messages.clear();

    SaveConfigChanges(File(), options, window, unread, reporter, io);

    EXPECT_EQ(reporter.messages, std::vector<std::string>{WriteErrorText});
    EXPECT_EQ(ReadBytes(File()), OldBytes);
}

TEST_F(ConfigFaultTest, ReadOnlyFileHoldingEveryValueIsNoFailure)
{
    SaveConfig(File(), options, window, reporter);
    const std::string saved = ReadBytes(File());
    std::filesystem::permissions(File(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);

    SaveConfig(File(), options, window, reporter);
    EXPECT_TRUE(reporter.messages.empty());

    options.SetLength(options.Length() + 1);
    ExpectSaveFails();
    EXPECT_EQ(ReadBytes(File()), saved);
    std::filesystem::permissions(File(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(ConfigFaultTest, SaveWithNothingToChangeRemovesALeftoverTemporary)
{
    SaveConfig(File(), options, window, reporter);
    const auto leftover = Folder() / TemporaryNameFor(File(), 4242, 7);
    WriteBytes(leftover, std::string(1000, 'x'));

    SaveConfig(File(), options, window, reporter);

    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"passgen.INI"});
}

TEST_F(ConfigFaultTest, OversizedFileIsNeitherLoadedNorReplaced)
{
    {
        std::ofstream out(File(), std::ios::binary);
        out << "[Form]\r\nTop=1\r\n";
    }
    std::filesystem::resize_file(File(), MaxRegularFileSize + 1);

    ExpectLoadFails();
    reporter.messages.clear();
    ExpectSaveFails();
    EXPECT_EQ(std::filesystem::file_size(File()), MaxRegularFileSize + 1);
    EXPECT_EQ(ReadBytes(File()).substr(0, 8), "[Form]\r\n");
}

TEST_F(ConfigFaultTest, UnknownPathIsReportedAndNothingIsWrittenAnywhere)
{
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(Folder());
    ExpectLoadFailsAt({});
    reporter.messages.clear();
    ExpectSaveFailsAt({});
    std::filesystem::current_path(before);
    EXPECT_TRUE(FolderNames().empty());
}

}  // namespace
