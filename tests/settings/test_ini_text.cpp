/*
 * Checks TIniText and ParseInteger on text held in memory, mostly through tables of cases. A read
 * case parses its text afresh and looks up one value. A write case applies its writes in order to
 * a single TIniText, compares the whole resulting text byte for byte, then parses that text again
 * to see that the written keys can be found. Cases share no state, so a new one is just another
 * row in a table.
 */
#include "IniText.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct TReadCase {
    const char* name;
    // A std::string, not a pointer, because NulBytesAreText holds a zero byte. Such a row needs
    // the s suffix on its literal, or the text would end at the zero.
    std::string text;
    const char* section;
    const char* key;
    // Empty optional means no such key, which differs from an empty value: "Top=" gives "", while
    // ";Top=5" gives nullopt.
    std::optional<std::string> expected;
};

class IniTextRead : public ::testing::TestWithParam<TReadCase> {};

TEST_P(IniTextRead, FindsTheValue)
{
    const TReadCase& c = GetParam();
    EXPECT_EQ(TIniText(c.text).ReadString(c.section, c.key), c.expected);
}

// Outer blanks go first, then one matching pair of quotes: " '5' " becomes '5', then 5, but "\" 5
// \"" keeps its inner blanks. A header's name ends at the last bracket, so "[Fo]rm] tail" names
// "Fo]rm". "[Other" without a bracket does not end the section before it, so the Top=5 below still
// belongs to Form. A repeated section is not searched, even when the first one lacks the key.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniTextRead,
    ::testing::Values(
        TReadCase{"Plain", "[Form]\r\nTop=5\r\n", "Form", "Top", "5"},
        TReadCase{"NamesIgnoreCase", "[FORM]\nTOP=5\n", "form", "top", "5"},
        TReadCase{"BlanksAroundEverything", "  [ Form ]  \n\t Top \t=\t 5 \t\n", "Form", "Top", "5"},
        TReadCase{"DoubleQuotes", "[Form]\nTop=\"5\"\n", "Form", "Top", "5"},
        TReadCase{"SingleQuotesInsideBlanks", "[Form]\nTop= '5' \n", "Form", "Top", "5"},
        TReadCase{"UnmatchedQuotesStay", "[Form]\nTop=\"5'\n", "Form", "Top", "\"5'"},
        TReadCase{"BlanksInsideQuotesStay", "[Form]\nTop=\" 5 \"\n", "Form", "Top", " 5 "},
        TReadCase{"EqualsInValue", "[Form]\nTop=a=b\n", "Form", "Top", "a=b"},
        TReadCase{"EmptyValue", "[Form]\nTop=\n", "Form", "Top", ""},
        TReadCase{"CrOnlyLines", "[Form]\rLeft=1\rTop=5", "Form", "Top", "5"},
        TReadCase{"CommentIsNoKey", "[Form]\n ;Top=5\n", "Form", "Top", std::nullopt},
        TReadCase{"FirstKeyCounts", "[Form]\ntop=1\nTop=2\n", "Form", "Top", "1"},
        TReadCase{"FirstSectionCounts", "[Form]\nLeft=1\n[form]\nTop=2\n", "Form", "Top", std::nullopt},
        TReadCase{"HeaderRunsToLastBracket", "[Fo]rm] tail\nTop=5\n", "Fo]rm", "Top", "5"},
        TReadCase{"UnclosedBracketIsNoHeader", "[Form]\n[Other\nTop=5\n", "Form", "Top", "5"},
        TReadCase{"KeyBeforeAnySection", "Top=5\n[Form]\n", "Form", "Top", std::nullopt},
        TReadCase{"KeyInOtherSection", "[Other]\nTop=5\n[Form]\n", "Form", "Top", std::nullopt},
        TReadCase{"SingleByteTextKept", "[Form]\nName=\xcf\xe0\xf0\xee\xeb\xfc\n", "Form", "Name",
                  "\xcf\xe0\xf0\xee\xeb\xfc"},
        TReadCase{"NulBytesAreText", "[Form]\nTop=5\0x\n"s, "Form", "Top", "5\0x"s}),
    [](const auto& info) { return std::string(info.param.name); });

struct TNumberCase {
    const char* text;
    std::optional<int> expected;
};

class ParseIntegerCases : public ::testing::TestWithParam<TNumberCase> {};

TEST_P(ParseIntegerCases, ReadsOnlyWholeNumbers)
{
    // The quotes around the text make blanks and the empty string visible in a failure message.
    EXPECT_EQ(ParseInteger(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Out of range is refused, not wrapped or clamped: 2147483647 is read and 2147483648 is not.
// Hexadecimal has the same upper limit, so 0x80000000 does not turn into INT_MIN, and it takes no
// minus sign. Blanks may surround the number but not split it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseIntegerCases,
    ::testing::Values(TNumberCase{"12", 12}, TNumberCase{"-5", -5}, TNumberCase{"+5", 5}, TNumberCase{"007", 7},
                      TNumberCase{" \t12\t ", 12}, TNumberCase{"0x1F", 31}, TNumberCase{"0X1f", 31},
                      TNumberCase{"0x7FFFFFFF", INT_MAX}, TNumberCase{"2147483647", INT_MAX},
                      TNumberCase{"-2147483648", INT_MIN}, TNumberCase{"2147483648", std::nullopt},
                      TNumberCase{"-2147483649", std::nullopt}, TNumberCase{"0x80000000", std::nullopt},
                      TNumberCase{"99999999999999999999", std::nullopt}, TNumberCase{"0x", std::nullopt},
                      TNumberCase{"0xG", std::nullopt}, TNumberCase{"-0x5", std::nullopt},
                      TNumberCase{"", std::nullopt}, TNumberCase{"-", std::nullopt}, TNumberCase{"+-5", std::nullopt},
                      TNumberCase{"1 2", std::nullopt}, TNumberCase{"12abc", std::nullopt},
                      TNumberCase{"abc", std::nullopt}, TNumberCase{"1.5", std::nullopt}));

struct TWrite {
    const char* section;
    const char* key;
    const char* value;
};

struct TWriteCase {
    const char* name;
    std::string before;
    // Applied in this order to the same object, so a later write meets the lines an earlier one
    // added.
    std::vector<TWrite> writes;
    std::string after;
};

class IniTextWrite : public ::testing::TestWithParam<TWriteCase> {};

TEST_P(IniTextWrite, ChangesOnlyWhatItMust)
{
    const TWriteCase& c = GetParam();
    TIniText text(c.before);
    for (const TWrite& write : c.writes)
        text.WriteString(write.section, write.key, write.value);
    EXPECT_EQ(text.Bytes(), c.after);
    // Writing a value equal to the one read must not count as a change: 5 over "Top = \"5\" "
    // leaves the quotes, the blanks and the flag as they were.
    EXPECT_EQ(text.Changed(), c.before != c.after);
    // Only presence can be asked for here, since a later write may have replaced the value: in
    // WrittenTwiceKeepsTheLast, Top=2 is already 3.
    for (const TWrite& write : c.writes)
        EXPECT_TRUE(TIniText(text.Bytes()).ReadString(write.section, write.key).has_value()) << write.key;
}

// A rewritten line keeps its key's spelling and its own line end but loses its blanks: "  TOP = 1
// \n" becomes "TOP=2\n" even between CRLF lines. A missing key goes after the section's last
// non-blank line, so Left=3 lands below "; note" and above the blank lines. A missing section goes
// at the very end, after any blank lines, and a last line without an end gets one first. Added
// lines follow the file's line ends, or CRLF where it has none.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniTextWrite,
    ::testing::Values(
        TWriteCase{"NewTextUsesCrLfAndNoBlankLines",
                   "",
                   {{"A", "x", "1"}, {"B", "y", "2"}, {"A", "z", "3"}},
                   "[A]\r\nx=1\r\nz=3\r\n[B]\r\ny=2\r\n"},
        TWriteCase{"MissingSectionRightAfterTheLastLine",
                   "[App1]\r\nkey1=string1\r\nkey2=string2\r\n[App2]\r\nkey4=string4\r\n",
                   {{"App3", "key5", "string5"}},
                   "[App1]\r\nkey1=string1\r\nkey2=string2\r\n[App2]\r\nkey4=string4\r\n"
                   "[App3]\r\nkey5=string5\r\n"},
        TWriteCase{"KeyRewrittenInPlaceKeepingItsSpellingAndLineEnd",
                   "[form]\r\n  TOP = 1 \n[x]\r\n",
                   {{"Form", "Top", "2"}},
                   "[form]\r\nTOP=2\n[x]\r\n"},
        TWriteCase{"MissingKeyAfterLastNonBlankLineOfFirstSection",
                   "[Form]\nTop=1\n; note\n\n\n[Other]\n[form]\nLeft=9\n",
                   {{"Form", "Left", "3"}},
                   "[Form]\nTop=1\n; note\nLeft=3\n\n\n[Other]\n[form]\nLeft=9\n"},
        TWriteCase{"MissingKeysKeepTheirWritingOrder",
                   "[Form]\n\n[Other]\n",
                   {{"Form", "Top", "1"}, {"Form", "Left", "2"}},
                   "[Form]\nTop=1\nLeft=2\n\n[Other]\n"},
        TWriteCase{"MissingSectionAtEndInTheFilesStyle",
                   "[A]\nx=1",
                   {{"B", "y", "2"}},
                   "[A]\nx=1\n[B]\ny=2\n"},
        TWriteCase{"CrOnlyFileStaysCrOnly",
                   "[A]\rx=1\r\r",
                   {{"A", "y", "2"}, {"B", "z", "3"}},
                   "[A]\rx=1\ry=2\r\r[B]\rz=3\r"},
        TWriteCase{"BlankLinesAtTheEndStay",
                   "[A]\r\nx=1\r\n\r\n",
                   {{"B", "y", "2"}},
                   "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        TWriteCase{"HeaderWithoutLineEnd",
                   "[Form]",
                   {{"Form", "Top", "1"}},
                   "[Form]\r\nTop=1\r\n"},
        TWriteCase{"SameValueLeavesEverything",
                   "[Form]\nTop = \"5\" \nLeft=7",
                   {{"Form", "Top", "5"}, {"form", "LEFT", "7"}},
                   "[Form]\nTop = \"5\" \nLeft=7"},
        TWriteCase{"DuplicateKeyOnlyFirstRewritten",
                   "[Form]\nTop=1\nTop=2\n",
                   {{"Form", "Top", "3"}},
                   "[Form]\nTop=3\nTop=2\n"},
        TWriteCase{"WrittenTwiceKeepsTheLast",
                   "[Form]\nTop=1\n",
                   {{"Form", "Top", "2"}, {"Form", "Top", "3"}, {"Form", "Left", "4"}, {"Form", "Left", "5"}},
                   "[Form]\nTop=3\nLeft=5\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The table cases of this name run as Cases/IniTextWrite, so a plain TEST can use the name as
// well.
TEST(IniTextWrite, RefusesWhatCouldNotBeReadBack)
{
    // One object takes all the refused writes, so the checks at the end also show that none left a
    // part behind, such as a new [Form] header.
    TIniText text;
    // Would be read back as key "To" with value "p=1".
    EXPECT_THROW(text.WriteString("Form", "To=p", "1"), std::invalid_argument);
    EXPECT_THROW(text.WriteString("Form", ";Top", "1"), std::invalid_argument);
    EXPECT_THROW(text.WriteString("Form", "", "1"), std::invalid_argument);
    // Blanks around a key are dropped on reading, so this name could not be found again as
    // written.
    EXPECT_THROW(text.WriteString("Form", " Top", "1"), std::invalid_argument);
    EXPECT_THROW(text.WriteString("Fo\nrm", "Top", "1"), std::invalid_argument);
    // The line break would end the value and let the rest stand as a section header.
    EXPECT_THROW(text.WriteString("Form", "Top", "1\r\n[Evil]"), std::invalid_argument);
    // Reading strips the matching quotes, so the value would come back as 1.
    EXPECT_THROW(text.WriteString("Form", "Top", "\"1\""), std::invalid_argument);
    EXPECT_FALSE(text.Changed());
    EXPECT_EQ(text.Bytes(), "");
}

TEST(IniTextRead, UntouchedTextComesBackByteForByte)
{
    // Mixes what a rewrite could easily normalise: leading marker bytes, single-byte text, blanks
    // around "=", a lone CR before a CRLF, a zero byte and an unclosed header.
    const std::string text = "\xef\xbb\xbf; \xcd\xe0\xf1\xf2\xf0\xee\xe9\xea\xe8\r\n[A]\nx = 1\r\r\n\0\x01[B\n"s;
    EXPECT_EQ(TIniText(text).Bytes(), text);
}

}  // namespace
