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

// A colour by hue (0 up to 6, a sixth of the circle each), saturation and lightness (0 to 1).
struct THsl {
    double hue = 0;
    double saturation = 0;
    double lightness = 0;
};

THsl ToHsl(TColour colour)
{
    const double r = colour.red / 255.0;
    const double g = colour.green / 255.0;
    const double b = colour.blue / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double chroma = high - low;
    THsl hsl;
    hsl.lightness = (high + low) / 2;
    if (chroma == 0)
        return hsl;
    hsl.saturation = chroma / (1 - std::abs(2 * hsl.lightness - 1));
    if (high == r)
        hsl.hue = std::fmod((g - b) / chroma + 6, 6);
    else if (high == g)
        hsl.hue = (b - r) / chroma + 2;
    else
        hsl.hue = (r - g) / chroma + 4;
    return hsl;
}

TColour FromHsl(const THsl& hsl)
{
    const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
    const double second = chroma * (1 - std::abs(std::fmod(hsl.hue, 2) - 1));
    const int sector = static_cast<int>(hsl.hue) % 6;
    const double rgb[6][3] = {{chroma, second, 0}, {second, chroma, 0}, {0, chroma, second},
                              {0, second, chroma}, {second, 0, chroma}, {chroma, 0, second}};
    const double base = hsl.lightness - chroma / 2;
    const auto channel = [&](double value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value + base, 0.0, 1.0) * 255));
    };
    return {channel(rgb[sector][0]), channel(rgb[sector][1]), channel(rgb[sector][2])};
}

// `colour` with the least change of lightness that makes it read on `background`: towards white on a
// background where white reads better than black, else towards black, where it always reads. Each
// channel grows (or shrinks) with the lightness, so whether a lightness reads changes once along the
// way, and halving the interval finds the first that does.
TColour ShiftedToRead(TColour colour, TColour background)
{
    const bool lighter =
        ContrastRatio(TColour{0xFF, 0xFF, 0xFF}, background) >= ContrastRatio(TColour{}, background);
    const double under = Luminance(background);
    const auto reads = [&](TColour candidate) {
        const double luminance = Luminance(candidate);
        return ContrastRatio(candidate, background) >= ReadableContrast &&
               (lighter ? luminance > under : luminance < under);
    };
    THsl hsl = ToHsl(colour);
    double fails = hsl.lightness;
    double passes = lighter ? 1.0 : 0.0;
    for (int step = 0; step < 40; ++step) {
        hsl.lightness = (fails + passes) / 2;
        (reads(FromHsl(hsl)) ? passes : fails) = hsl.lightness;
    }
    hsl.lightness = passes;
    return FromHsl(hsl);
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
    if (scheme == TColourScheme::HighContrast)
        return system;
    if (ContrastRatio(designed, background) >= ReadableContrast)
        return designed;
    if (ContrastRatio(system, background) >= ReadableContrast)
        return system;
    return ShiftedToRead(system, background);
}
