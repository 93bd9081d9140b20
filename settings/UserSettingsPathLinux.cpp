#include "SettingsFiles.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

std::filesystem::path AbsoluteOrNothing(const char* path)
{
    if (path == nullptr || path[0] != '/')
        return {};
    return path;
}

// $HOME, else the home folder the user database names.
std::filesystem::path HomeFolder()
{
    if (std::filesystem::path home = AbsoluteOrNothing(std::getenv("HOME")); !home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    return AbsoluteOrNothing(found->pw_dir);
}

}  // namespace

// The XDG base directory rules: a relative $XDG_CONFIG_HOME is ignored.
std::filesystem::path UserSettingsPath()
{
    std::filesystem::path folder = AbsoluteOrNothing(std::getenv("XDG_CONFIG_HOME"));
    if (folder.empty()) {
        const std::filesystem::path home = HomeFolder();
        if (home.empty())
            return {};
        folder = home / ".config";
    }
    return folder / "passgen" / "passgen.INI";
}

// The XDG base directory rules: the list's empty and relative entries are ignored.
std::filesystem::path SiteSettingsPath()
{
    const char* listed = std::getenv("XDG_CONFIG_DIRS");
    std::string_view folders = listed != nullptr && listed[0] != '\0' ? listed : "/etc/xdg";
    while (!folders.empty()) {
        const std::size_t end = std::min(folders.find(':'), folders.size());
        const std::string folder(folders.substr(0, end));
        folders.remove_prefix(std::min(end + 1, folders.size()));
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::filesystem::path file = std::filesystem::path(folder) / "passgen" / "passgen.INI";
        std::error_code error;
        if (std::filesystem::exists(file, error))
            return file;
    }
    return {};
}
