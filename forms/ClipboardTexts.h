#pragma once

#include <string_view>

// What the program says of the password it leaves on the clipboard as it ends.
namespace ClipboardTexts {

// One line on the terminal the program was started from when, its window closed, its own process
// stays to serve the password (Wayland) and the shell's prompt does not come back until it ends.
inline constexpr std::string_view StillServing =
    "Пароль остаётся в буфере обмена, пока другая программа не скопирует что-нибудь; Ctrl+C удалит его.";

}  // namespace ClipboardTexts
