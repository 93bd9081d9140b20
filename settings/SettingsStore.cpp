#include "SettingsStore.h"

#include <system_error>
#include <utility>

namespace {

bool Exists(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(file, error));
}

}  // namespace

TSettingsStore::TSettingsStore(TSettingsFiles files, TFileIo& io) : files_(std::move(files)), io_(io) {}

// A file this user may write is kept where it is, written in place if need be; a missing or
// read-only one is the folder's to decide.
bool TSettingsStore::CannotStayBeside() const
{
    return !files_.beside->empty() && !MayWrite(*files_.beside) && io_.NewFilesRefusedBeside(*files_.beside);
}

TSettingsStore::TPlace TSettingsStore::PlaceNow() const
{
    if (files_.beside && !CannotStayBeside())
        return {*files_.beside, *files_.beside};
    const std::filesystem::path user = files_.user ? files_.user() : std::filesystem::path();
    // No user's folder: a portable program has no other place; an installed one has none at all,
    // and its load and save fail as for a program that cannot tell where its file is.
    if (user.empty())
        return {files_.beside.value_or(user), files_.beside.value_or(user)};
    std::filesystem::path startFrom = files_.beside ? *files_.beside : files_.site ? files_.site() : user;
    if (startFrom.empty())
        startFrom = user;
    return {user, startFrom, true};
}

TConfigFailure TSettingsStore::Load(TGeneratorOptions& options, TWindowPlacement& window)
{
    const TPlace place = PlaceNow();
    return LoadConfig(Exists(place.file) ? place.file : place.startFrom, options, window, io_);
}

TConfigFailure TSettingsStore::Save(const TGeneratorOptions& options, const TWindowPlacement& window,
                                    const TConfigValues* unread)
{
    const TPlace place = PlaceNow();
    return SaveConfigInto(place.startFrom, place.file, ConfigValues(options, window), unread, place.inUsersFolder,
                          io_);
}
