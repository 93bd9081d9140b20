#pragma once

#include "FormWindow.h"

// The About window on the Win32 API, built from ui/frmAbout_U.ui's table: the program's name and
// version, its description and three links handed to the shell.
class TfrmAbout final : public TFormWindow {
public:
    // Makes the window, hidden, centred over its owner as far as it stays whole on the screen.
    TfrmAbout(HWND owner, TShell& shell);
    ~TfrmAbout() override;

    // Shows the window with its owner disabled and returns once it has closed.
    void ShowModal();

private:
    DWORD ExtraStyle(const TControlRow& control) const override;
    std::optional<LRESULT> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void FitToText(const char* link, const std::wstring& text);
    void CentreOver(HWND owner);

    void LabelWWWClick();
    void Label2Click();
    void LabelMailClick();

    HWND owner_;
    bool closed_ = false;
};

// The About window while it is open, else nullptr.
extern TfrmAbout* frmAbout;
