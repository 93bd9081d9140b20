#include "LengthText.h"

#include "GeneratorOptions.h"

#include <algorithm>

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Past this the exact figure no longer matters, only its side: no step of an int comes back from it.
constexpr long long Saturation = 1'000'000'000'000;

// The whole number the text spells, or MinLength where it spells none.
long long TextNumber(std::u16string_view text)
{
    if (!IsWholeNumber(text))
        return MinLength;
    const bool negative = text.front() == u'-';
    long long value = 0;
    for (char16_t c : text) {
        if (IsDigit(c) && value < Saturation)
            value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

}  // namespace

bool IsWholeNumber(std::u16string_view text)
{
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+'))
        text.remove_prefix(1);
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

int LengthFromText(std::u16string_view text)
{
    return ClampLength(TextNumber(text));
}

int SteppedLength(std::u16string_view text, int steps)
{
    return ClampLength(TextNumber(text) + steps);
}

bool IsLengthChar(char16_t c, std::u16string_view decimalPoint)
{
    return IsDigit(c) || c == u'+' || c == u'-' || decimalPoint.find(c) != std::u16string_view::npos;
}
