#include "SettingsFiles.h"

#include "ExecutablePath.h"

TSettingsFiles ProgramSettingsFiles()
{
    return {ProgramSettingsPath(), UserSettingsPath};
}
