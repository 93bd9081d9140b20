// A stand-in for a DLL that a browser saved into the Downloads folder: loaded into a process, it
// leaves a marker file beside itself and ends the process with a code of its own.
#include <windows.h>

#include "PlantedDll.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    wchar_t path[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
    DWORD folderLength = length;
    while (folderLength > 0 && path[folderLength - 1] != L'\\') --folderLength;
    if (length > 0 && length < MAX_PATH && folderLength + wcslen(PlantedMarker) <= MAX_PATH) {
        wcscpy(path + folderLength, PlantedMarker);
        const HANDLE marker =
            CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (marker != INVALID_HANDLE_VALUE)
            CloseHandle(marker);
    }
    TerminateProcess(GetCurrentProcess(), PlantedExitCode);
    return FALSE;
}
