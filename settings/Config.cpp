#include "Config.h"

#include "IniFile.h"

#include <exception>

namespace {

constexpr const char* ReadErrorText = "#204 Невозможно прочитать файл конфигурации!  ";
constexpr const char* WriteErrorText = "#203 Невозможно сохранить файл конфигурации!  ";

enum class TField { Top, Left, Length, Checked, Enabled };

struct TKey {
    const char* section;
    const char* name;
    TField field;
    int fallback;
    TBox box = TBox::cb_Namber;  // for Checked and Enabled
};

// The fifteen keys in the order they are read and written. The order matters when loading: each
// value is applied before the next is read, so the interlock rules run as the values arrive.
// Flags are stored as numbers: written as 1 or 0, and any number other than 0 reads as checked.
constexpr TKey Keys[] = {
    {"Form", "Top", TField::Top, 50},
    {"Form", "Left", TField::Left, 50},
    {"Checked", "SpinEdit1", TField::Length, DefaultLength},
    {"Checked", "cb_Namber", TField::Checked, 1, TBox::cb_Namber},
    {"Checked", "cb_LatinAlf", TField::Checked, 1, TBox::cb_LatinAlf},
    {"Checked", "cb_PropLat", TField::Checked, 1, TBox::cb_PropLat},
    {"Checked", "cb_StrochLat", TField::Checked, 1, TBox::cb_StrochLat},
    {"Enabled", "cb_PropLat", TField::Enabled, 1, TBox::cb_PropLat},
    {"Enabled", "cb_StrochLat", TField::Enabled, 1, TBox::cb_StrochLat},
    {"Checked", "cb_RusAlf", TField::Checked, 0, TBox::cb_RusAlf},
    {"Checked", "cb_PropRus", TField::Checked, 0, TBox::cb_PropRus},
    {"Checked", "cb_StrochRus", TField::Checked, 0, TBox::cb_StrochRus},
    {"Enabled", "cb_PropRus", TField::Enabled, 0, TBox::cb_PropRus},
    {"Enabled", "cb_StrochRus", TField::Enabled, 0, TBox::cb_StrochRus},
    {"Checked", "cb_AUtoCopyToClip", TField::Checked, 0, TBox::cb_AUtoCopyToClip},
};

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

}  // namespace

void LoadConfig(const std::filesystem::path& file, TGeneratorOptions& options, TWindowPlacement& window,
                TReporter& reporter, TFileIo& io)
{
    try {
        const TIniFile ini(file, io);
        for (const TKey& key : Keys)
            Apply(key, ini.ReadInteger(key.section, key.name, key.fallback), options, window);
    } catch (const std::exception&) {
        reporter.ShowMessage(ReadErrorText);
    }
}

void SaveConfig(const std::filesystem::path& file, const TGeneratorOptions& options,
                const TWindowPlacement& window, TReporter& reporter, TFileIo& io)
{
    try {
        TIniFile ini(file, io);
        for (const TKey& key : Keys)
            ini.WriteInteger(key.section, key.name, ValueOf(key, options, window));
        ini.UpdateFile();
    } catch (const std::exception&) {
        reporter.ShowMessage(WriteErrorText);
    }
}
