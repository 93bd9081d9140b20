#include "ReadableColour.h"

#include <gtest/gtest.h>

namespace {

constexpr TColour Black{0, 0, 0};
constexpr TColour White{0xFF, 0xFF, 0xFF};
constexpr TColour Maroon{0x80, 0, 0};
constexpr TColour Blue{0, 0, 0xFF};
constexpr TColour Navy{0, 0, 0x80};
constexpr TColour Yellow{0xFF, 0xFF, 0};
constexpr TColour Face{0xF0, 0xF0, 0xF0};      // Windows' light button face
constexpr TColour DarkFace{0x35, 0x35, 0x35};  // a dark desktop palette
constexpr TColour LightText{0xEE, 0xEE, 0xEE};
constexpr TColour AdwaitaDarkWindow{0x35, 0x35, 0x35};
constexpr TColour PaleBlue{0x8A, 0xB4, 0xF8};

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
        {"a dark theme's link that reads as it is", Maroon, PaleBlue, AdwaitaDarkWindow, TColourScheme::Ordinary,
         PaleBlue},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadableColour(c.designed, c.system, c.background, c.scheme), c.drawn) << c.where;
}

// Where the system's own colour does not read either, its lightness moves, hue and saturation kept,
// just far enough for 4.5:1: lighter on a dark window, darker on a light one. The colours expected
// were found apart from this program (Python's colorsys, halving the lightness interval).
TEST(ReadableColour, ASystemColourThatDoesNotReadIsShiftedTheLeastThatReads)
{
    struct Case {
        const char* where;
        TColour designed;
        TColour system;
        TColour background;
        double systemContrast;  // as the theme draws it
        TColour drawn;
    };
    const Case cases[] = {
        // GTK 3's Adwaita-dark: the link colour and the window colour, as Qt's GTK theme hands them on.
        {"Adwaita-dark's link", Maroon, TColour{0x35, 0x84, 0xE4}, AdwaitaDarkWindow, 3.26,
         TColour{0x62, 0xA0, 0xEA}},
        // qt6ct's "darker" scheme: its Link and Window colours.
        {"qt6ct darker's link", Maroon, TColour{0x09, 0x86, 0xD3}, TColour{0x22, 0x20, 0x20}, 4.14,
         TColour{0x09, 0x8D, 0xDD}},
        {"a light theme's pale link", Yellow, TColour{0x62, 0xA0, 0xEA}, White, 2.71, TColour{0x1E, 0x75, 0xDE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_NEAR(ContrastRatio(c.system, c.background), c.systemContrast, 0.01);
        const TColour drawn = ReadableColour(c.designed, c.system, c.background);
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_GE(ContrastRatio(drawn, c.background), ReadableContrast);
        EXPECT_LT(ContrastRatio(drawn, c.background), 4.6);
    }
}

}  // namespace
