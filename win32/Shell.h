#pragma once

#include <string>

#include <windows.h>

// What the windows ask of the desktop beyond drawing themselves: message boxes, opening addresses
// and whether the user asked for high contrast. The program hands these to Windows; tests record
// them or say what the desktop would.
class TShell {
public:
    virtual ~TShell() = default;
    // A message box owned by `owner`; returns once the user has closed it.
    virtual void ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) = 0;
    // The default action on an address: the browser for a web page, the mail program for "Mailto:".
    virtual void OpenLink(const std::wstring& address) = 0;
    // Whether high contrast is on, when every text is to be drawn in the system's colours.
    virtual bool HighContrast() const = 0;
};

// Windows' own message boxes and ShellExecuteW.
TShell& DesktopShell();
