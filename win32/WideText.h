#pragma once

#include <string>
#include <string_view>

// The windows speak UTF-16 (wchar_t is UTF-16 on Windows); the window logic speaks UTF-8 and
// char16_t.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
std::wstring Wide(std::u16string_view text);
std::u16string Utf16(std::wstring_view wide);
