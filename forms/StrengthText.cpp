#include "StrengthText.h"

#include "Strength.h"

namespace {

struct TRatingLook {
    const char* word;
    TColour colour;
};

TRatingLook LookOf(TStrengthRating rating)
{
    switch (rating) {
        case TStrengthRating::Poor: return {"плохой", {0xC0, 0x00, 0x00}};
        case TStrengthRating::Weak: return {"слабый", {0x9C, 0x4E, 0x00}};
        case TStrengthRating::Good: return {"хороший", {0x38, 0x70, 0x00}};
        case TStrengthRating::Excellent: return {"отличный", {0x00, 0x70, 0x00}};
    }
    return {"", {}};
}

}  // namespace

TStrengthText DescribeStrength(const TGeneratorOptions& options, int length)
{
    const auto strength = PasswordStrength(options, length);
    if (!strength)
        return {"Стойкость: нет символов", "Не выбран ни один набор символов", std::nullopt};
    const TRatingLook look = LookOf(strength->rating);
    const std::string pool = std::to_string(strength->poolSize);
    return {"Стойкость: " + std::to_string(strength->bits) + " бит (" + look.word + ")",
            "Символов в наборе: " + pool + ". Стойкость = длина × log₂(" + pool + "), с округлением вниз.",
            look.colour};
}
