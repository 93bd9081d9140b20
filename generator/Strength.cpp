#include "Strength.h"

#include "PasswordComposer.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace {

// floor(log2(base^exponent)), exactly: the bit length of the power, computed in 32-bit limbs.
// Floating point could round a value just below a whole number of bits up to it.
int FloorLog2OfPower(std::uint32_t base, int exponent)
{
    std::vector<std::uint32_t> limbs{1};
    for (int i = 0; i < exponent; ++i) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs) {
            const std::uint64_t product = std::uint64_t(limb) * base + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry)
            limbs.push_back(static_cast<std::uint32_t>(carry));
    }
    return static_cast<int>(32 * (limbs.size() - 1) + std::bit_width(limbs.back())) - 1;
}

TStrengthRating RatingFor(int bits)
{
    if (bits < 40)
        return TStrengthRating::Poor;
    if (bits < 75)
        return TStrengthRating::Weak;
    if (bits < 100)
        return TStrengthRating::Good;
    return TStrengthRating::Excellent;
}

}  // namespace

std::optional<TStrength> PasswordStrength(const TGeneratorOptions& options, int length)
{
    const std::size_t poolSize = BuildPool(options).size();
    if (poolSize == 0)
        return std::nullopt;
    const int bits = FloorLog2OfPower(static_cast<std::uint32_t>(poolSize), ClampLength(length));
    return TStrength{poolSize, bits, RatingFor(bits)};
}
