#include "Strength.h"

#include <gtest/gtest.h>

namespace {

using enum TBox;

TGeneratorOptions With(std::initializer_list<TBox> boxes)
{
    TGeneratorOptions options;
    for (TBox box : boxes)
        options.SetChecked(box, true);
    return options;
}

}  // namespace

TEST(PasswordStrength, IsLengthTimesLog2OfThePoolRoundedDown)
{
    struct Case {
        TGeneratorOptions options;
        int length;
        std::size_t pool;
        int bits;
        TStrengthRating rating;
    };
    TGeneratorOptions russianUpper = With({cb_RusAlf});
    russianUpper.SetChecked(cb_StrochRus, false);
    const Case cases[] = {
        {With({cb_Namber}), 3, 10, 9, TStrengthRating::Poor},             // 9.97
        {With({cb_Namber, cb_LatinAlf}), 10, 62, 59, TStrengthRating::Weak},  // 59.5
        {With({cb_Namber, cb_RusAlf}), 50, 74, 310, TStrengthRating::Excellent},
        {russianUpper, 8, 32, 40, TStrengthRating::Weak},  // exactly 40: a power of two must not lose a bit
        {russianUpper, 15, 32, 75, TStrengthRating::Good},
        {russianUpper, 20, 32, 100, TStrengthRating::Excellent},
        {With({cb_Namber}), 12, 10, 39, TStrengthRating::Poor},  // 39.86
        {With({cb_Namber}), 99, 10, 166, TStrengthRating::Excellent},  // the length box keeps 50 at most
    };
    for (const auto& c : cases) {
        const auto strength = PasswordStrength(c.options, c.length);
        ASSERT_TRUE(strength.has_value());
        EXPECT_EQ(strength->poolSize, c.pool) << c.length;
        EXPECT_EQ(strength->bits, c.bits) << c.pool << " ^ " << c.length;
        EXPECT_EQ(strength->rating, c.rating) << c.bits;
    }
}

TEST(PasswordStrength, IsEmptyWithoutACharacterGroup)
{
    EXPECT_FALSE(PasswordStrength(With({cb_PropLat, cb_AUtoCopyToClip}), 10).has_value());
}
