#include "SettingsFiles.h"

#include "SystemLibrary.h"

#include <knownfolders.h>
#include <shlobj.h>

// Shell32 and ole32 come from the system folder only, and only once the program asks for the folder.
std::filesystem::path UserSettingsPath()
{
    using TGetKnownFolderPath = decltype(&SHGetKnownFolderPath);
    using TTaskMemFree = decltype(&CoTaskMemFree);
    static const auto getKnownFolderPath =
        SystemFunction<TGetKnownFolderPath>(L"shell32.dll", "SHGetKnownFolderPath");
    static const auto taskMemFree = SystemFunction<TTaskMemFree>(L"ole32.dll", "CoTaskMemFree");
    if (!getKnownFolderPath || !taskMemFree)
        return {};
    wchar_t* folder = nullptr;
    const HRESULT found = getKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &folder);
    std::filesystem::path file;
    if (SUCCEEDED(found) && folder != nullptr && folder[0] != L'\0')
        file = std::filesystem::path(folder) / L"passgen" / L"passgen.INI";
    taskMemFree(folder);
    return file;
}
