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

TEST(IsLengthChar, DigitsSignsAndTheDecimalSeparatorOnly)
{
    for (char16_t c : std::u16string(u"0123456789+-,")) EXPECT_TRUE(IsLengthChar(c, u",")) << char(c);
    for (char16_t c : std::u16string(u"a .eЁ")) EXPECT_FALSE(IsLengthChar(c, u",")) << int(c);
    EXPECT_TRUE(IsLengthChar(u'.', u"."));
}

}  // namespace
