#include "SystemLibrary.h"

#include <string>

namespace {

template <typename TFunction>
TFunction Kernel32Function(const char* name)
{
    return reinterpret_cast<TFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

}  // namespace

void LoadDllsFromSystemFolderOnly()
{
    // SetDefaultDllDirectories came with Windows 8 (and an update of Windows 7); without it, at
    // least the current folder leaves the search path.
    using TSetDefaultDllDirectories = BOOL(WINAPI*)(DWORD);
    if (const auto setDefault = Kernel32Function<TSetDefaultDllDirectories>("SetDefaultDllDirectories"))
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    else
        SetDllDirectoryW(L"");

    using TSetProcessMitigationPolicy = BOOL(WINAPI*)(PROCESS_MITIGATION_POLICY, PVOID, SIZE_T);
    if (const auto setPolicy = Kernel32Function<TSetProcessMitigationPolicy>("SetProcessMitigationPolicy")) {
        // Windows before 10 does not know this policy and refuses it; nothing else changes then.
        PROCESS_MITIGATION_IMAGE_LOAD_POLICY images{};
        images.NoRemoteImages = 1;
        images.NoLowMandatoryLabelImages = 1;
        images.PreferSystem32Images = 1;
        setPolicy(ProcessImageLoadPolicy, &images, sizeof images);
    }
    HeapSetInformation(nullptr, HeapEnableTerminationOnCorruption, nullptr, 0);
}

HMODULE LoadSystemLibrary(const wchar_t* name)
{
    HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module || GetLastError() != ERROR_INVALID_PARAMETER)
        return module;
    // A Windows 7 without the update that brought the search flags: by full path, and what that DLL
    // needs from its own folder first.
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const std::wstring path = std::wstring(folder, length) + L'\\' + name;
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
