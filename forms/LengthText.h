#pragma once

#include <string_view>

// The length box's text rule: the text read as a whole number ("+7", "-5", "0099") and brought
// into MinLength..MaxLength; any other text, a decimal separator included, reads as MinLength.
int LengthFromText(std::u16string_view text);

// Whether the text is a whole number: an optional sign and at least one digit, nothing else.
bool IsWholeNumber(std::u16string_view text);

// Whether a typed character may go into the length box: digits, signs and the decimal separator.
bool IsLengthChar(char16_t c, std::u16string_view decimalPoint);
