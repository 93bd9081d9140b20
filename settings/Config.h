#pragma once

#include "FileAccess.h"
#include "GeneratorOptions.h"

#include <filesystem>
#include <optional>
#include <string>

// Where the main window opens when the settings file does not say.
inline constexpr int DefaultTop = 50;
inline constexpr int DefaultLeft = 50;

// What loading and saving need of the main window besides the option state: its position.
class TWindowPlacement {
public:
    virtual ~TWindowPlacement() = default;
    virtual int Top() const = 0;
    virtual int Left() const = 0;
    virtual void SetTop(int top) = 0;
    virtual void SetLeft(int left) = 0;
};

// The settings file of an executable: its path with the file name's extension replaced by ".INI",
// or ".INI" appended when it has none.
std::filesystem::path SettingsPathFor(const std::filesystem::path& executable);

// Why the settings file could not be read or saved: what failed, the path and the system's text.
// Empty when all went well. Only a failure of the file itself ends up here; anything else is a
// fault of the program and propagates.
using TConfigFailure = std::optional<std::string>;

// Both take the disk operations as a last argument only so tests can make one fail.

// Reads the fifteen keys in their fixed order and applies each at once, so the interlock rules
// run as values arrive. On a failure the steps after it are skipped and the state reached stays.
TConfigFailure LoadConfig(const std::filesystem::path& file, TGeneratorOptions& options, TWindowPlacement& window,
                          TFileIo& io = SystemFileIo());

// Writes all fifteen keys, keeping every other line of an existing file as it was. On a failure
// the old file is left untouched.
TConfigFailure SaveConfig(const std::filesystem::path& file, const TGeneratorOptions& options,
                          const TWindowPlacement& window, TFileIo& io = SystemFileIo());
