#pragma once

#include "Config.h"
#include "SettingsFiles.h"

#include <filesystem>

// Where one run of the program reads its settings and where it saves them. Beside the program
// whenever that works, so portable use stays as it is, and a read-only file in a folder that takes
// new files stays the lock someone set. Only when the program's folder takes no new file and the
// file there is missing or this user may not write it do the settings go to the user's own file,
// carrying every value the file beside the program held; from then on that file is the one read.
class TSettingsStore {
public:
    explicit TSettingsStore(TSettingsFiles files, TFileIo& io = SystemFileIo());

    // Reads the user's file when the settings cannot stay beside the program and that file exists,
    // else the one beside the program (where an administrator may have put defaults).
    TConfigFailure Load(TGeneratorOptions& options, TWindowPlacement& window);

    // Saves into the file read, or from beside the program into the user's file when they cannot
    // be kept there, which is then the file for every later save. With `unread` (a load that
    // failed), only the values that differ from it.
    TConfigFailure Save(const TGeneratorOptions& options, const TWindowPlacement& window,
                        const TConfigValues* unread = nullptr);

private:
    // The user's file when the settings cannot stay beside the program, else nothing.
    std::filesystem::path UserFileInstead() const;

    TSettingsFiles files_;
    TFileIo& io_;
    std::filesystem::path readFrom_;
};
