#include "ExecutablePath.h"

std::filesystem::path SettingsPathFor(const std::filesystem::path& executable)
{
    std::filesystem::path file = executable;
    return file.replace_extension(".INI");
}
