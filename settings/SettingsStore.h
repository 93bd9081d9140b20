#pragma once

#include "Config.h"
#include "SettingsFiles.h"

#include <filesystem>

// Where one run of the program reads its settings and where it saves them, decided at each load and
// each save from what exists then, so another copy of the program that saved in between is built
// on, not overwritten wholesale.
//
// A portable program keeps them beside itself whenever that works, so portable use stays as it is,
// and a read-only file in a folder that takes new files stays the lock someone set. Only when the
// program's folder takes no new file and the file there is missing or this user may not write it
// do the settings go to the user's own file, which starts as the file beside the program. An
// installed program keeps them in the user's own file always, which starts as the site's defaults.
// Once the user's file exists it is the one read and saved into.
class TSettingsStore {
public:
    explicit TSettingsStore(TSettingsFiles files, TFileIo& io = SystemFileIo());

    // Reads the file the settings are kept in or, while that does not exist yet, the one it will
    // start from.
    TConfigFailure Load(TGeneratorOptions& options, TWindowPlacement& window);

    // Saves into the file the settings are kept in. With `unread` (a load that failed), only the
    // values that differ from it.
    TConfigFailure Save(const TGeneratorOptions& options, const TWindowPlacement& window,
                        const TConfigValues* unread = nullptr);

private:
    // The file the settings are kept in now, and the one it starts from while it does not exist.
    struct TPlace {
        std::filesystem::path file;
        std::filesystem::path startFrom;
        bool inUsersFolder = false;
    };
    TPlace PlaceNow() const;
    // Whether a portable program's settings cannot be kept beside it.
    bool CannotStayBeside() const;

    TSettingsFiles files_;
    TFileIo& io_;
};
