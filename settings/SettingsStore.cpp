#include "SettingsStore.h"

#include <system_error>
#include <utility>

TSettingsStore::TSettingsStore(TSettingsFiles files, TFileIo& io)
    : files_(std::move(files)), io_(io), readFrom_(files_.beside)
{
}

// A file this user may write is kept where it is, written in place if need be; a missing or
// read-only one is the folder's to decide.
std::filesystem::path TSettingsStore::UserFileInstead() const
{
    if (files_.beside.empty() || !files_.user || MayWrite(files_.beside) ||
        !io_.NewFilesRefusedBeside(files_.beside))
        return {};
    return files_.user();
}

TConfigFailure TSettingsStore::Load(TGeneratorOptions& options, TWindowPlacement& window)
{
    const std::filesystem::path user = UserFileInstead();
    std::error_code error;
    readFrom_ = !user.empty() && std::filesystem::exists(std::filesystem::symlink_status(user, error))
                    ? user
                    : files_.beside;
    return LoadConfig(readFrom_, options, window, io_);
}

TConfigFailure TSettingsStore::Save(const TGeneratorOptions& options, const TWindowPlacement& window,
                                    const TConfigValues* unread)
{
    const TConfigValues values = ConfigValues(options, window);
    if (readFrom_ != files_.beside)
        return SaveConfigInto(readFrom_, readFrom_, values, unread, true, io_);
    if (const std::filesystem::path user = UserFileInstead(); !user.empty()) {
        TConfigFailure failure = SaveConfigInto(files_.beside, user, values, unread, true, io_);
        // From now on the user's file is the one, also for a later save of this run (a session's
        // save-point, then the close): it is not made again from the file beside the program.
        if (!failure)
            readFrom_ = user;
        return failure;
    }
    return SaveConfigInto(files_.beside, files_.beside, values, unread, false, io_);
}
