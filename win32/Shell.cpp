#include "Shell.h"

#include <shellapi.h>

namespace {

using TShellExecuteW = decltype(&ShellExecuteW);

// Shell32, and the DLLs it brings along, load the first time a link is opened rather than with the
// program: they are a good part of the window's start-up time under Wine, and most runs open no
// link. By full path, so no DLL of the same name elsewhere on the search path stands in for it.
TShellExecuteW ShellExecuteFunction()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\shell32.dll";
    const HMODULE shell32 = LoadLibraryW(path.c_str());
    if (!shell32)
        return nullptr;
    return reinterpret_cast<TShellExecuteW>(reinterpret_cast<void*>(GetProcAddress(shell32, "ShellExecuteW")));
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
        if (shellExecute)
            shellExecute(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
};

}  // namespace

TShell& DesktopShell()
{
    static TDesktopShell shell;
    return shell;
}
