#pragma once

#include "GeneratorOptions.h"

#include <cstddef>
#include <optional>

enum class TStrengthRating { Poor, Weak, Good, Excellent };

// How hard a password from the current settings is to guess: every password of `length`
// characters from the pool is equally likely, so its entropy is length × log2(pool size).
struct TStrength {
    std::size_t poolSize;
    int bits;  // rounded down, so the figure never overstates
    TStrengthRating rating;
};

// Empty when no character group is chosen.
std::optional<TStrength> PasswordStrength(const TGeneratorOptions& options, int length);
