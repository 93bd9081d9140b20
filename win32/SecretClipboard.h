#pragma once

#include <string_view>

#include <windows.h>

// Puts the password on the clipboard as text, marked so that clipboard monitors, the clipboard
// history and the cloud clipboard leave it out. Returns false when the clipboard could not be had.
bool CopySecretToClipboard(HWND owner, std::u16string_view password);
