#pragma once

#include <filesystem>

// The running program's own file, as the system names it (symbolic links followed on Linux).
// Throws std::system_error when the system cannot tell.
std::filesystem::path ExecutablePath();

// The settings file of an executable: its path with the file name's extension replaced by ".INI",
// or ".INI" appended when it has none.
std::filesystem::path SettingsPathFor(const std::filesystem::path& executable);

// The running program's settings file, or an empty path when the system cannot tell where the
// program lives: loading and saving then report their failure as for any unusable file.
std::filesystem::path ProgramSettingsPath();
