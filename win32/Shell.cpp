#include "Shell.h"

#include <shellapi.h>

namespace {

class TDesktopShell final : public TShell {
public:
    void ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type) override
    {
        MessageBoxW(owner, text.c_str(), caption.c_str(), type);
    }

    // No owner, verb, parameters or folder; what the shell answers is not looked at.
    void OpenLink(const std::wstring& address) override
    {
        ShellExecuteW(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
};

}  // namespace

TShell& DesktopShell()
{
    static TDesktopShell shell;
    return shell;
}
