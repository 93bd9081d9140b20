#pragma once

#include <string_view>

// The length box's text rule: the text read as a whole number ("+7", "-5", "0099") and brought
// into MinLength..MaxLength; any other text, a decimal separator included, reads as MinLength.
int LengthFromText(std::u16string_view text);

// What the box's Up and Down (buttons or keys) leave in it: the text read as a whole number (any
// other text as MinLength), `steps` added, and only then brought into MinLength..MaxLength. So "1"
// and Up give 2, shown as 3; "99" and Down give 98, shown as 50.
int SteppedLength(std::u16string_view text, int steps);

// Whether the text is a whole number: an optional sign and at least one digit, nothing else.
bool IsWholeNumber(std::u16string_view text);

// Whether a typed character may go into the length box: digits, signs and the decimal separator.
bool IsLengthChar(char16_t c, std::u16string_view decimalPoint);
