#include "LengthText.h"

#include "GeneratorOptions.h"

#include <algorithm>

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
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
    if (!IsWholeNumber(text))
        return MinLength;
    const bool negative = text.front() == u'-';
    long long value = 0;
    for (char16_t c : text) {
        // Past MaxLength the exact figure no longer matters, only its side.
        if (IsDigit(c) && value <= MaxLength)
            value = value * 10 + (c - u'0');
    }
    return ClampLength(negative ? -value : value);
}

bool IsLengthChar(char16_t c, std::u16string_view decimalPoint)
{
    return IsDigit(c) || c == u'+' || c == u'-' || decimalPoint.find(c) != std::u16string_view::npos;
}
