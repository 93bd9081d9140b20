#include "AboutTexts.h"
#include "StrengthText.h"

#include <gtest/gtest.h>

namespace {

using enum TBox;

TGeneratorOptions Chosen(std::initializer_list<TBox> boxes)
{
    TGeneratorOptions options;
    for (TBox box : boxes) options.SetChecked(box, true);
    return options;
}

TEST(DescribeStrength, TextColourAndHintFollowThePoolAndTheLength)
{
    struct Case {
        TGeneratorOptions options;
        int length;
        const char* text;
        std::optional<TColour> colour;
    };
    const Case cases[] = {
        {Chosen({cb_Namber}), 3, "Стойкость: 9 бит (плохой)", TColour{0xC0, 0x00, 0x00}},
        {Chosen({cb_Namber, cb_LatinAlf}), 10, "Стойкость: 59 бит (слабый)", TColour{0x9C, 0x4E, 0x00}},
        {Chosen({cb_Namber, cb_LatinAlf}), 16, "Стойкость: 95 бит (хороший)", TColour{0x38, 0x70, 0x00}},
        {Chosen({cb_Namber, cb_RusAlf}), 50, "Стойкость: 310 бит (отличный)", TColour{0x00, 0x70, 0x00}},
        {Chosen({cb_Namber, cb_LatinAlf}), 99, "Стойкость: 297 бит (отличный)", TColour{0x00, 0x70, 0x00}},
        {Chosen({}), 10, "Стойкость: нет символов", std::nullopt},
    };
    for (const Case& c : cases) {
        const TStrengthText shown = DescribeStrength(c.options, c.length);
        EXPECT_EQ(shown.text, c.text);
        EXPECT_EQ(shown.colour, c.colour) << c.text;
    }
    EXPECT_NE(DescribeStrength(Chosen({cb_Namber, cb_RusAlf}), 50).hint.find("74"), std::string::npos);
}

TEST(AboutTexts, TheMemoHasItsTwentyFiveLinesWithTheVersion)
{
    const std::vector<std::string> lines = AboutTexts::DescriptionLines();
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "Программа генерирует случайную последовательность ");
    EXPECT_EQ(lines[4].rfind("ВЕРСИЯ ", 0), 0u);
    EXPECT_EQ(AboutTexts::WithVersion("Генератор паролей"),
              "Генератор паролей " + lines[4].substr(13, lines[4].size() - 14));
    EXPECT_EQ(AboutTexts::MailUrl().rfind("Mailto:", 0), 0u);
}

}  // namespace
