#pragma once

#include "GeneratorOptions.h"
#include "ReadableColour.h"

#include <optional>
#include <string>

// The strength readout of the main window: its caption, its hint and the colour of its rating
// (none: the window's own text colour). The rating's colours read at 4.5:1 or better on the light
// faces of Windows and Qt; elsewhere they go through ReadableColour like every designed colour.
struct TStrengthText {
    std::string text;
    std::string hint;
    std::optional<TColour> colour;
    bool operator==(const TStrengthText&) const = default;
};

// How strong a password from these settings and this length (brought into range) would be.
TStrengthText DescribeStrength(const TGeneratorOptions& options, int length);
