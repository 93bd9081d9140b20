#pragma once

#include <windows.h>

// What planted_dll.dll does when it is loaded: it writes this file beside itself and ends the
// process with this code.
inline constexpr const wchar_t* PlantedMarker = L"planted-dll-was-loaded";
inline constexpr UINT PlantedExitCode = 86;
