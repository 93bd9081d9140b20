#include "Shell.h"
#include "Com.h"
#include "SystemLibrary.h"

#include <shellapi.h>

namespace {

using TShellExecuteW = decltype(&ShellExecuteW);

// Shell32, and the DLLs it brings along, load the first time a link is opened rather than with the
// program: they are a good part of the window's start-up time under Wine, and most runs open no
// link.
TShellExecuteW ShellExecuteFunction()
{
    return SystemFunction<TShellExecuteW>(L"shell32.dll", "ShellExecuteW");
}

class TDesktopShell final : public TShell {
public:
    void ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override
    {
        MessageBoxW(owner, text.c_str(), caption.c_str(), type);
    }

    // No owner, verb, parameters or folder; what the shell answers is not looked at.
    void OpenLink(const std::wstring& address) override
    {
        static const TShellExecuteW shellExecute = ShellExecuteFunction();
        if (shellExecute && UseCom())
            shellExecute(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }

    bool HighContrast() const override
    {
        HIGHCONTRASTW contrast{};
        contrast.cbSize = sizeof contrast;
        return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
               (contrast.dwFlags & HCF_HIGHCONTRASTON);
    }
};

}  // namespace

TShell& DesktopShell()
{
    static TDesktopShell shell;
    return shell;
}
