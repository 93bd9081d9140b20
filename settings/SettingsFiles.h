#pragma once

#include <filesystem>
#include <functional>
#include <utility>

// Where the settings live. Beside the program, as a portable program keeps them; and the user's own
// file, for a program in a folder its user may not write (Program Files, /opt, /usr/bin, a read-only
// medium), where settings beside it would be lost at every close.
struct TSettingsFiles {
    using TPathFinder = std::function<std::filesystem::path()>;

    // Implicit: a lone path is a settings file with no other place to go.
    TSettingsFiles(std::filesystem::path besideProgram, TPathFinder ofUser = {})
        : beside(std::move(besideProgram)), user(std::move(ofUser))
    {
    }

    std::filesystem::path beside;  // empty when the program cannot tell where it lives
    // Asked only when the settings cannot stay beside the program: on Windows the answer loads
    // shell32, which a portable program's start can do without. Unset, or an empty answer: there
    // is no such place.
    TPathFinder user;
};

// The running program's two places: ProgramSettingsPath() and UserSettingsPath.
TSettingsFiles ProgramSettingsFiles();

// The user's own settings file, "passgen/passgen.INI" in the folder the system keeps for the user's
// application settings: on Linux $XDG_CONFIG_HOME, or ~/.config where that is unset or not an
// absolute path; on Windows the roaming application data (%APPDATA%). Empty when the system names
// no such folder.
std::filesystem::path UserSettingsPath();
