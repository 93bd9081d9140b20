#pragma once

#include <cstdint>

struct TColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const TColour&) const = default;
};

// The contrast ratio of two colours as WCAG 2 defines it: from 1 (the same) to 21 (black on white).
double ContrastRatio(TColour first, TColour second);

// The least contrast at which a text of ordinary size reads (WCAG 2, level AA).
inline constexpr double ReadableContrast = 4.5;

// Whether the user asked the system for high contrast, where every text is drawn in the system's
// colours whatever the design says, as the system's own controls do.
enum class TColourScheme { Ordinary, HighContrast };

// The colour a text is drawn in: its designed colour where that reads against the background it is
// actually drawn on, else the system's colour for its kind of text (window or button text, links,
// grey text). Where that does not read either (a theme's links on its own dark window), the system's
// colour is made lighter on a dark background or darker on a light one, its hue and saturation
// kept, by the least that makes it read. A high-contrast scheme's colours are drawn as they are.
TColour ReadableColour(TColour designed, TColour system, TColour background,
                       TColourScheme scheme = TColourScheme::Ordinary);
