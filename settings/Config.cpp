#include "Config.h"

#include "IniFile.h"

#include <system_error>

namespace {

enum class TField { Top, Left, Length, Checked, Enabled };

struct TKey {
    std::string_view section;
    std::string_view name;
    TField field;
    int fallback;
    TBox box = TBox::cb_Namber;  // for Checked and Enabled
};

constexpr TKey Flag(std::string_view section, TBox box, int fallback)
{
    return {section, BoxName(box), section == "Enabled" ? TField::Enabled : TField::Checked, fallback, box};
}

// The fifteen keys in the order they are read and written. The order matters when loading: each
// value is applied before the next is read, so the interlock rules run as the values arrive.
// Flags are stored as numbers: written as 1 or 0, and any number other than 0 reads as checked.
constexpr TKey Keys[] = {
    {"Form", "Top", TField::Top, DefaultTop},
    {"Form", "Left", TField::Left, DefaultLeft},
    {"Checked", "SpinEdit1", TField::Length, DefaultLength},
    Flag("Checked", TBox::cb_Namber, 1),
    Flag("Checked", TBox::cb_LatinAlf, 1),
    Flag("Checked", TBox::cb_PropLat, 1),
    Flag("Checked", TBox::cb_StrochLat, 1),
    Flag("Enabled", TBox::cb_PropLat, 1),
    Flag("Enabled", TBox::cb_StrochLat, 1),
    Flag("Checked", TBox::cb_RusAlf, 0),
    Flag("Checked", TBox::cb_PropRus, 0),
    Flag("Checked", TBox::cb_StrochRus, 0),
    Flag("Enabled", TBox::cb_PropRus, 0),
    Flag("Enabled", TBox::cb_StrochRus, 0),
    Flag("Checked", TBox::cb_AUtoCopyToClip, 0),
};
static_assert(std::size(Keys) == ConfigKeyCount);

void Apply(const TKey& key, int value, TGeneratorOptions& options, TWindowPlacement& window)
{
    switch (key.field) {
        case TField::Top: return window.SetTop(value);
        case TField::Left: return window.SetLeft(value);
        case TField::Length: return options.SetLength(value);
        case TField::Checked: return options.SetChecked(key.box, value != 0);
        case TField::Enabled: return options.SetEnabled(key.box, value != 0);
    }
}

int ValueOf(const TKey& key, const TGeneratorOptions& options, const TWindowPlacement& window)
{
    switch (key.field) {
        case TField::Top: return window.Top();
        case TField::Left: return window.Left();
        case TField::Length: return options.Length();
        case TField::Checked: return options.Checked(key.box) ? 1 : 0;
        case TField::Enabled: return options.Enabled(key.box) ? 1 : 0;
    }
    return 0;
}

TIniFile OpenForSave(const std::filesystem::path& startFrom, const std::filesystem::path& file, TFileIo& io)
{
    std::error_code error;
    if (startFrom != file && !std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        try {
            return TIniFile(startFrom, file, io);
        } catch (const TFileError&) {
            // Settings that cannot be read are no reason to keep none: the new file starts empty.
        }
    }
    return TIniFile(file, io);
}

}  // namespace

TConfigFailure LoadConfig(const std::filesystem::path& file, TGeneratorOptions& options, TWindowPlacement& window,
                          TFileIo& io)
{
    try {
        const TIniFile ini(file, io);
        for (const TKey& key : Keys)
            Apply(key, ini.ReadInteger(key.section, key.name, key.fallback), options, window);
    } catch (const TFileError& error) {
        return error;
    }
    return std::nullopt;
}

TConfigValues ConfigValues(const TGeneratorOptions& options, const TWindowPlacement& window)
{
    TConfigValues values{};
    for (std::size_t i = 0; i < ConfigKeyCount; ++i) values[i] = ValueOf(Keys[i], options, window);
    return values;
}

TConfigFailure SaveConfigInto(const std::filesystem::path& startFrom, const std::filesystem::path& file,
                              const TConfigValues& values, const TConfigValues* unread, bool makeFolder,
                              TFileIo& io)
{
    try {
        TIniFile ini = OpenForSave(startFrom, file, io);
        for (std::size_t i = 0; i < ConfigKeyCount; ++i) {
            if (unread == nullptr || !ini.Existed() || values[i] != (*unread)[i])
                ini.WriteInteger(Keys[i].section, Keys[i].name, values[i]);
        }
        if (makeFolder && ini.Changed())
            MakeFolders(file.parent_path());
        ini.UpdateFile();
    } catch (const TFileError& error) {
        return error;
    }
    return std::nullopt;
}

TConfigFailure SaveConfig(const std::filesystem::path& file, const TGeneratorOptions& options,
                          const TWindowPlacement& window, TFileIo& io)
{
    return SaveConfigInto(file, file, ConfigValues(options, window), nullptr, false, io);
}

TConfigFailure SaveConfigChanges(const std::filesystem::path& file, const TGeneratorOptions& options,
                                 const TWindowPlacement& window, const TConfigValues& unread, TFileIo& io)
{
    return SaveConfigInto(file, file, ConfigValues(options, window), &unread, false, io);
}
