#include "ReadableColour.h"

#include <gtest/gtest.h>

namespace {

constexpr TColour Black{0, 0, 0};
constexpr TColour White{0xFF, 0xFF, 0xFF};
constexpr TColour Maroon{0x80, 0, 0};
constexpr TColour Blue{0, 0, 0xFF};
constexpr TColour Navy{0, 0, 0x80};
constexpr TColour Face{0xF0, 0xF0, 0xF0};      // Windows' light button face
constexpr TColour DarkFace{0x35, 0x35, 0x35};  // a dark desktop palette
constexpr TColour LightText{0xEE, 0xEE, 0xEE};

TEST(ContrastRatio, MatchesWcagFigures)
{
    EXPECT_DOUBLE_EQ(ContrastRatio(Black, White), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(White, White), 1.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Maroon, Face), ContrastRatio(Face, Maroon));
    EXPECT_NEAR(ContrastRatio(Maroon, Face), 9.61, 0.01);
    EXPECT_NEAR(ContrastRatio(TColour{0x76, 0x76, 0x76}, White), 4.54, 0.01);  // the lightest AA grey on white
}

TEST(ReadableColour, TheDesignWhereItReadsTheSystemsColourWhereNot)
{
    struct Case {
        const char* where;
        TColour designed;
        TColour system;
        TColour background;
        TColourScheme scheme;
        TColour drawn;
    };
    const Case cases[] = {
        {"maroon on the light face", Maroon, Black, Face, TColourScheme::Ordinary, Maroon},
        {"navy on white", Navy, Black, White, TColourScheme::Ordinary, Navy},
        {"maroon on a dark face", Maroon, LightText, DarkFace, TColourScheme::Ordinary, LightText},
        {"blue on black", Blue, White, Black, TColourScheme::Ordinary, White},
        {"grey just above 4.5:1", TColour{0x76, 0x76, 0x76}, Black, White, TColourScheme::Ordinary,
         TColour{0x76, 0x76, 0x76}},
        {"grey just below 4.5:1", TColour{0x77, 0x77, 0x77}, Black, White, TColourScheme::Ordinary, Black},
        {"high contrast, though the design reads", Maroon, Black, White, TColourScheme::HighContrast, Black},
        {"high contrast black scheme", Navy, TColour{0xFF, 0xFF, 0}, Black, TColourScheme::HighContrast,
         TColour{0xFF, 0xFF, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadableColour(c.designed, c.system, c.background, c.scheme), c.drawn) << c.where;
}

}  // namespace
