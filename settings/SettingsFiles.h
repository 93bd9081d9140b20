#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

// Where the settings live. A portable program keeps them beside itself, and in the user's own file
// only when it sits in a folder its user may not write (Program Files, /opt, /usr/bin, a read-only
// medium), where settings beside it would be lost at every close. An installed program keeps them
// in the user's own file always; while the user has none, a site's defaults are read instead.
struct TSettingsFiles {
    using TPathFinder = std::function<std::filesystem::path()>;

    // A portable program's. Implicit: a lone path is a settings file with no other place to go.
    TSettingsFiles(std::filesystem::path besideProgram, TPathFinder ofUser = {})
        : beside(std::move(besideProgram)), user(std::move(ofUser))
    {
    }

    // An installed program's: the user's file, which starts from the site's defaults.
    static TSettingsFiles Installed(TPathFinder ofUser, TPathFinder siteDefaults)
    {
        return {std::move(ofUser), std::move(siteDefaults)};
    }

    // The file beside a portable program, empty when the program cannot tell where it lives; none
    // for an installed program, which never writes beside itself.
    std::optional<std::filesystem::path> beside;
    // Asked only when the settings cannot stay beside the program: on Windows the answer loads
    // shell32, which a portable program's start can do without. Unset, or an empty answer: there
    // is no such place.
    TPathFinder user;
    // An installed program's defaults, the file a user's file that does not exist yet starts from.
    // Unset, or an empty answer: there are none.
    TPathFinder site;

private:
    // Nothing beside the program: `beside` is left disengaged, not moved from a disengaged
    // optional, which GCC 12 with the sanitizers takes for a read of an uninitialised string.
    TSettingsFiles(TPathFinder ofUser, TPathFinder siteDefaults)
        : user(std::move(ofUser)), site(std::move(siteDefaults))
    {
    }
};

// The running program's places, chosen when it is built: ProgramSettingsPath() and UserSettingsPath
// for a portable program, UserSettingsPath and SiteSettingsPath for an installed one.
TSettingsFiles ProgramSettingsFiles();

// The user's own settings file, "passgen/passgen.INI" in the folder the system keeps for the user's
// application settings: on Linux $XDG_CONFIG_HOME, or ~/.config where that is unset or not an
// absolute path; on Windows the roaming application data (%APPDATA%). Empty when the system names
// no such folder.
std::filesystem::path UserSettingsPath();

// Linux: a site's defaults, the first "passgen/passgen.INI" that exists in the folders of
// $XDG_CONFIG_DIRS (/etc/xdg where that is unset or empty), whose empty and relative entries are
// skipped. Empty when there is none.
std::filesystem::path SiteSettingsPath();
