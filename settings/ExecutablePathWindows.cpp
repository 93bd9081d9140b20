#include "ExecutablePath.h"

#include <string>
#include <system_error>

#include <windows.h>

std::filesystem::path ExecutablePath()
{
    // The wide form keeps folder names outside the ANSI code page. A path that does not fit is cut
    // short with the full buffer's length returned, so the buffer grows until it fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                    "GetModuleFileNameW");
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}
