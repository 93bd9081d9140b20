#include "SettingsFiles.h"

TSettingsFiles ProgramSettingsFiles()
{
    return TSettingsFiles::Installed(UserSettingsPath, SiteSettingsPath);
}
