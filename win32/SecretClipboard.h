#pragma once

#include <string_view>

#include <windows.h>

// Puts the password on the clipboard as text, marked so that clipboard monitors, the clipboard
// history and the cloud clipboard leave it out. Waits up to a second for another program that has
// the clipboard open. Returns false when the password did not get there; the clipboard then holds
// what it held before, unless the system refused the new content after it had been emptied.
bool CopySecretToClipboard(HWND owner, std::u16string_view password);
