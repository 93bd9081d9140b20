#pragma once

#include "GeneratorOptions.h"

#include <cstdint>
#include <optional>
#include <string>

struct TColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const TColour&) const = default;
};

// The strength readout of the main window: its caption, its hint and the colour of its rating
// (none: the window's own text colour).
struct TStrengthText {
    std::string text;
    std::string hint;
    std::optional<TColour> colour;
    bool operator==(const TStrengthText&) const = default;
};

// How strong a password from these settings and this length (brought into range) would be.
TStrengthText DescribeStrength(const TGeneratorOptions& options, int length);
