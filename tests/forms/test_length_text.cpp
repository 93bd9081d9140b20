/*
 * Pins down, in tables of text and expected result, how the length box's text becomes a length
 * from 3 to 50. Reading and stepping expect the same parse: one optional sign, then ASCII digits;
 * other text, even with a stray space, counts as 3, and huge numbers end at the limit on their
 * side. The character filter is looser than the parse: "1,5" passes it yet reads as 3.
 */
#include "LengthText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LengthFromText, ReadsAWholeNumberBroughtIntoRange)
{
    const std::pair<std::u16string, int> cases[] = {
        {u"10", 10},
        {u"3", 3},
        {u"50", 50},
        {u"2", 3},
        {u"99", 50},
        {u"-5", 3},
        {u"+7", 7},
        {u"007", 7},
        {u"0", 3},
        {u"", 3},
        {u"-", 3},
        {u"+", 3},
        {u"1.5", 3},
        {u"1,5", 3},
        {u"abc", 3},
        {u" 7", 3},
        {u"7-", 3},
        {u"--7", 3},
        {u"٣", 3},  // an Arabic-Indic digit is no digit here
        {u"99999999999999999999999999", 50},
        {u"-99999999999999999999999999", 3},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(LengthFromText(text), length) << std::string(text.begin(), text.end());
}

// Up and Down step from the number as typed; only the result is brought into range.
TEST(SteppedLength, StepsFromTheTypedNumberThenBringsIntoRange)
{
    // The order shows at the edges: 99 less one is 98, so 50, where limiting first would give 49;
    // 1 plus one is 2, so 3, not 4.
    const struct {
        std::u16string text;
        int steps;
        int length;
    } cases[] = {
        {u"10", 1, 11},
        {u"10", -1, 9},
        {u"1", 1, 3},  // 2, below the range
        {u"2", -1, 3},
        {u"4", -1, 3},
        {u"99", -1, 50},  // 98, above the range
        {u"51", -1, 50},
        {u"50", 1, 50},
        {u"3", -1, 3},
        {u"-5", 1, 3},
        {u"+7", 1, 8},
        {u"007", -1, 6},
        {u"", 1, 4},  // no number reads as the minimum
        {u"1,5", 1, 4},
        {u"abc", -1, 3},
        {u"60", -10, 50},
        {u"45", 10, 50},
        {u"99999999999999999999999999", -1, 50},
        {u"-99999999999999999999999999", 1, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SteppedLength(c.text, c.steps), c.length)
            << std::string(c.text.begin(), c.text.end()) << " " << c.steps;
}

TEST(IsLengthChar, DigitsSignsAndTheDecimalSeparatorOnly)
{
    for (char16_t c : std::u16string(u"0123456789+-,")) EXPECT_TRUE(IsLengthChar(c, u",")) << char(c);
    for (char16_t c : std::u16string(u"a .eЁ")) EXPECT_FALSE(IsLengthChar(c, u",")) << int(c);
    // The separator comes from the caller: the dot refused above beside a comma passes here.
    EXPECT_TRUE(IsLengthChar(u'.', u"."));
}

}  // namespace
