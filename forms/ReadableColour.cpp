#include "ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace {

// An sRGB channel made linear, then weighted into the colour's relative luminance.
double Luminance(TColour colour)
{
    const auto linear = [](std::uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

}  // namespace

double ContrastRatio(TColour first, TColour second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TColour ReadableColour(TColour designed, TColour system, TColour background, TColourScheme scheme)
{
    if (scheme == TColourScheme::HighContrast || ContrastRatio(designed, background) < ReadableContrast)
        return system;
    return designed;
}
