#include "SettingsTestSupport.h"

#include <chrono>
#include <string>

namespace {

using namespace std::string_literals;

// What a save writes from the state a missing file loads to.
const std::string NewFileBytes =
    "[Form]\r\nTop=50\r\nLeft=50\r\n"
    "[Checked]\r\nSpinEdit1=10\r\ncb_Namber=1\r\ncb_LatinAlf=1\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\n"
    "cb_RusAlf=0\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\ncb_AUtoCopyToClip=0\r\n"
    "[Enabled]\r\ncb_PropLat=1\r\ncb_StrochLat=1\r\ncb_PropRus=0\r\ncb_StrochRus=0\r\n";

class ConfigTest : public TTempFolderTest {
protected:
    std::filesystem::path File() const { return Folder() / "passgen.INI"; }

    void Load(const std::string& bytes)
    {
        WriteBytes(File(), bytes);
        LoadConfig(File(), options, window, reporter);
    }

    TGeneratorOptions options;
    TFakeWindow window;
    TRecordingReporter reporter;
};

TEST_F(ConfigTest, MissingFileLoadsTheDefaultsAndSavesAllKeysInOrder)
{
    LoadConfig(File(), options, window, reporter);

    EXPECT_EQ(window.top, 50);
    EXPECT_EQ(window.left, 50);
    EXPECT_EQ(options.Length(), 10);
    for (const TBox box : {TBox::cb_Namber, TBox::cb_LatinAlf, TBox::cb_PropLat, TBox::cb_StrochLat})
        EXPECT_TRUE(options.Checked(box)) << static_cast<int>(box);
    for (const TBox box : {TBox::cb_RusAlf, TBox::cb_PropRus, TBox::cb_StrochRus, TBox::cb_AUtoCopyToClip})
        EXPECT_FALSE(options.Checked(box)) << static_cast<int>(box);
    EXPECT_TRUE(options.Enabled(TBox::cb_PropLat));
    EXPECT_TRUE(options.Enabled(TBox::cb_StrochLat));
    EXPECT_FALSE(options.Enabled(TBox::cb_PropRus));
    EXPECT_FALSE(options.Enabled(TBox::cb_StrochRus));

    SaveConfig(File(), options, window, reporter);
    EXPECT_EQ(ReadBytes(File()), NewFileBytes);
    EXPECT_TRUE(reporter.messages.empty());
}

struct TLengthCase {
    const char* value;
    int expected;
};

class LengthValue : public ConfigTest, public ::testing::WithParamInterface<TLengthCase> {};

TEST_P(LengthValue, IsReadAndBroughtIntoRange)
{
    Load("[Checked]\nSpinEdit1="s + GetParam().value + "\n");
    EXPECT_EQ(options.Length(), GetParam().expected) << '"' << GetParam().value << '"';
    EXPECT_TRUE(reporter.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LengthValue,
                         ::testing::Values(TLengthCase{"999", 50}, TLengthCase{"1", 3}, TLengthCase{"abc", 10},
                                           TLengthCase{"0x1F", 31}, TLengthCase{"0X1f", 31}, TLengthCase{"0x", 10},
                                           TLengthCase{"-5", 3}, TLengthCase{"+5", 5}, TLengthCase{" 12 ", 12},
                                           TLengthCase{"\"7\"", 7}, TLengthCase{"", 10},
                                           TLengthCase{"2147483648", 10}, TLengthCase{"12abc", 10}));

struct TBoolCase {
    const char* value;
    bool autoCopy;  // default unchecked
    bool number;    // default checked
};

class BoolValue : public ConfigTest, public ::testing::WithParamInterface<TBoolCase> {};

TEST_P(BoolValue, AnyNonZeroNumberIsTrueAndAnythingElseTheDefault)
{
    Load("[Checked]\ncb_AUtoCopyToClip="s + GetParam().value + "\ncb_Namber=" + GetParam().value + "\n");
    EXPECT_EQ(options.Checked(TBox::cb_AUtoCopyToClip), GetParam().autoCopy);
    EXPECT_EQ(options.Checked(TBox::cb_Namber), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoolValue,
                         ::testing::Values(TBoolCase{"5", true, true}, TBoolCase{"-1", true, true},
                                           TBoolCase{"0x10", true, true}, TBoolCase{"0", false, false},
                                           TBoolCase{"0x0", false, false}, TBoolCase{"yes", false, true},
                                           TBoolCase{"", false, true}));

TEST_F(ConfigTest, WindowPositionIsAppliedAsRead)
{
    Load("[Form]\nTop=-300\nLeft=0x10\n");
    EXPECT_EQ(window.top, -300);
    EXPECT_EQ(window.left, 16);
}

TEST_F(ConfigTest, BothAlphabetsLoadAsRussian)
{
    Load("[Checked]\ncb_LatinAlf=1\ncb_RusAlf=1\ncb_PropRus=1\ncb_StrochRus=1\n");
    EXPECT_TRUE(options.Checked(TBox::cb_RusAlf));
    EXPECT_FALSE(options.Checked(TBox::cb_LatinAlf));
}

TEST_F(ConfigTest, AlphabetWithBothCasesOffLoadsWithUpperCase)
{
    Load("[Checked]\ncb_LatinAlf=1\ncb_PropLat=0\ncb_StrochLat=0\n");
    EXPECT_TRUE(options.Checked(TBox::cb_PropLat));
    EXPECT_FALSE(options.Checked(TBox::cb_StrochLat));
}

TEST_F(ConfigTest, RussianAlphabetWithBothCasesOffLoadsWithUpperCase)
{
    Load("[Checked]\ncb_LatinAlf=0\ncb_RusAlf=1\ncb_PropRus=0\ncb_StrochRus=0\n");
    EXPECT_TRUE(options.Checked(TBox::cb_PropRus));
    EXPECT_FALSE(options.Checked(TBox::cb_StrochRus));
}

TEST_F(ConfigTest, EnabledFlagsEndAsTheFileSays)
{
    Load("[Checked]\ncb_LatinAlf=1\ncb_RusAlf=0\n"
         "[Enabled]\ncb_PropLat=0\ncb_StrochLat=1\ncb_PropRus=1\ncb_StrochRus=0\n");
    EXPECT_TRUE(options.Checked(TBox::cb_LatinAlf));
    EXPECT_FALSE(options.Enabled(TBox::cb_PropLat));
    EXPECT_TRUE(options.Enabled(TBox::cb_StrochLat));
    EXPECT_TRUE(options.Enabled(TBox::cb_PropRus));
    EXPECT_FALSE(options.Enabled(TBox::cb_StrochRus));
}

// A file as a user keeps it: comments, blank lines, a foreign section with Windows-1251 text,
// names in other cases, CR LF and LF lines, a duplicate key. A save changes only the values that
// differ, in their own lines.
TEST_F(ConfigTest, SavingAHandEditedFileChangesOnlyTheChangedValues)
{
    const std::string before =
        "; \xcd\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8 \xe3\xe5\xed\xe5\xf0\xe0\xf2\xee\xf0\xe0\r\n"
        "\r\n"
        "[FORM]\r\n"
        "top = 120\r\n"
        "LEFT=\"80\"\n"
        "\r\n"
        "[\xc4\xf0\xf3\xe3\xee\xe5]\r\n"
        "\xc8\xec\xff=\xcf\xe5\xf2\xf0\xee\xe2\r\n"
        "[checked]\n"
        "SpinEdit1=12\n"
        "cb_namber=1\n"
        "cb_Namber=0\n"
        "cb_LatinAlf=1\n"
        "cb_PropLat=1\n"
        "cb_StrochLat=1\n"
        "cb_RusAlf=0\n"
        "cb_PropRus=0\n"
        "cb_StrochRus=0\n"
        "cb_AUtoCopyToClip=0\n"
        "\n"
        "[Enabled]\r\n"
        "cb_PropLat=1\r\n"
        "cb_StrochLat=1\r\n"
        "cb_PropRus=0\r\n"
        "cb_StrochRus=0\r\n"
        "; end\r\n";
    Load(before);
    ASSERT_EQ(window.top, 120);
    ASSERT_EQ(window.left, 80);
    ASSERT_EQ(options.Length(), 12);
    ASSERT_TRUE(options.Checked(TBox::cb_Namber));

    window.top = 7;
    options.SetLength(20);
    options.SetChecked(TBox::cb_AUtoCopyToClip, true);
    SaveConfig(File(), options, window, reporter);

    std::string after = before;
    after.replace(after.find("top = 120"), 9, "top=7");
    after.replace(after.find("SpinEdit1=12"), 12, "SpinEdit1=20");
    after.replace(after.find("cb_AUtoCopyToClip=0"), 19, "cb_AUtoCopyToClip=1");
    EXPECT_EQ(ReadBytes(File()), after);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ConfigTest, MissingKeysJoinTheirSectionsAndMissingSectionsTheEnd)
{
    Load("[Form]\nTop=50\nLeft=50\n\n[Other]\nx=1\n[Checked]\ncb_RusAlf=0\n");
    SaveConfig(File(), options, window, reporter);
    EXPECT_EQ(ReadBytes(File()),
              "[Form]\nTop=50\nLeft=50\n\n[Other]\nx=1\n[Checked]\ncb_RusAlf=0\n"
              "SpinEdit1=10\ncb_Namber=1\ncb_LatinAlf=1\ncb_PropLat=1\ncb_StrochLat=1\n"
              "cb_PropRus=0\ncb_StrochRus=0\ncb_AUtoCopyToClip=0\n"
              "[Enabled]\ncb_PropLat=1\ncb_StrochLat=1\ncb_PropRus=0\ncb_StrochRus=0\n");
}

TEST_F(ConfigTest, NothingChangedLeavesTheFileUntouched)
{
    Load(NewFileBytes);
    // Whole seconds: every file system keeps those exactly.
    const auto stamp = std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now() -
                                                                std::chrono::hours(24 * 400));
    std::filesystem::last_write_time(File(), stamp);

    SaveConfig(File(), options, window, reporter);

    EXPECT_EQ(ReadBytes(File()), NewFileBytes);
    EXPECT_EQ(std::filesystem::last_write_time(File()), stamp);
    EXPECT_TRUE(reporter.messages.empty());
}

// Whatever bytes the file holds, what a save writes is what the next load reads.
TEST_F(ConfigTest, RandomBytesWithNulsLoadAndTakeASave)
{
    std::string bytes(1 << 20, '\0');
    unsigned state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 23);
    }
    bytes.replace(1000, 20, "\n[Checked]\ncb_Namber");
    Load(bytes);
    EXPECT_TRUE(reporter.messages.empty());

    options.SetLength(33);
    window.top = -9;
    SaveConfig(File(), options, window, reporter);
    TGeneratorOptions reloaded;
    TFakeWindow reloadedWindow;
    LoadConfig(File(), reloaded, reloadedWindow, reporter);
    EXPECT_EQ(reloaded.Length(), 33);
    EXPECT_EQ(reloadedWindow.top, -9);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ConfigTest, HugeFileLoadsAndSaves)
{
    std::string bytes = "[Other]\r\n";
    bytes.reserve(48u << 20);
    while (bytes.size() < (40u << 20))
        bytes += "Key = some value that a user once put here\r\n";
    std::string tail = NewFileBytes;
    tail.replace(tail.find("SpinEdit1=10"), 12, "SpinEdit1=44");
    bytes += tail;
    Load(bytes);
    EXPECT_EQ(options.Length(), 44);

    options.SetLength(45);
    SaveConfig(File(), options, window, reporter);
    std::string expected = bytes;
    expected.replace(expected.rfind("SpinEdit1=44"), 12, "SpinEdit1=45");
    EXPECT_TRUE(ReadBytes(File()) == expected);  // not EXPECT_EQ: a failure would print 40 MB
    EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
