#include "ExecutablePath.h"

#include <cstdio>
#include <system_error>

std::filesystem::path SettingsPathFor(const std::filesystem::path& executable)
{
    std::filesystem::path file = executable;
    return file.replace_extension(".INI");
}

std::filesystem::path ProgramSettingsPath()
{
    try {
        return SettingsPathFor(ExecutablePath());
    } catch (const std::system_error& error) {
        std::fprintf(stderr, "passgen: cannot tell where the program lives: %s\n", error.what());
        return {};
    }
}
