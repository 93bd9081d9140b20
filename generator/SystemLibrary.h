#pragma once

// Windows only. Windows looks for a DLL that is not one of its KnownDLLs in the program's own folder
// first, and a portable program sits in folders such as Downloads, where a browser may have saved
// any DLL. So the program imports at start only KnownDLLs, binds its other imports late, once the
// search is limited (win32/CMakeLists.txt), and loads every other DLL from the system folder.

#include <windows.h>

// First thing at start, before any DLL is loaded: every later load, the program's own and those the
// system's DLLs make, searches the system folder only. Where Windows offers them, images from the
// network or of low integrity are refused, System32's are preferred, and a corrupt heap ends the
// process.
void LoadDllsFromSystemFolderOnly();

// The DLL `name` (e.g. L"uxtheme.dll") from the system folder, or null when it cannot be loaded.
// It stays loaded for the process's life.
HMODULE LoadSystemLibrary(const wchar_t* name);

// `function` of the system DLL `library`, or null when either is missing.
template <typename TFunction>
TFunction SystemFunction(const wchar_t* library, const char* function)
{
    const HMODULE module = LoadSystemLibrary(library);
    if (!module)
        return nullptr;
    return reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(module, function)));
}
