#pragma once

#include "ExecutablePath.h"
#include "FileAccess.h"
#include "GeneratorOptions.h"

#include <array>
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

// Why the settings file could not be read or saved: what failed, the path and the system's text.
// Empty when all went well. Only a failure of the file itself ends up here; anything else is a
// fault of the program and propagates.
using TConfigFailure = std::optional<TFileError>;

// Both take the disk operations as a last argument only so tests can make one fail.

// Reads the fifteen keys in their fixed order and applies each at once, so the interlock rules
// run as values arrive. On a failure the steps after it are skipped and the state reached stays.
TConfigFailure LoadConfig(const std::filesystem::path& file, TGeneratorOptions& options, TWindowPlacement& window,
                          TFileIo& io = SystemFileIo());

// Writes all fifteen keys, keeping every other line of an existing file as it was. On a failure
// the old file is left untouched.
TConfigFailure SaveConfig(const std::filesystem::path& file, const TGeneratorOptions& options,
                          const TWindowPlacement& window, TFileIo& io = SystemFileIo());

// The fifteen values as the settings file stores them, in the keys' order.
inline constexpr std::size_t ConfigKeyCount = 15;
using TConfigValues = std::array<int, ConfigKeyCount>;
TConfigValues ConfigValues(const TGeneratorOptions& options, const TWindowPlacement& window);

// Saves after a load that failed: the window then holds defaults, not what the file says, so only
// the keys whose values differ from `unread` (the state the failed load left) are written, and every
// other key keeps what the file holds now. A file that is gone by now gets all fifteen keys.
TConfigFailure SaveConfigChanges(const std::filesystem::path& file, const TGeneratorOptions& options,
                                 const TWindowPlacement& window, const TConfigValues& unread,
                                 TFileIo& io = SystemFileIo());

// What SaveConfig, or with `unread` SaveConfigChanges, does, saved into `file` starting from the text
// a save keeps: the file's own when it exists; else that of `startFrom` (a file whose settings a new
// one carries over), or none when that is missing or cannot be read: a failure its load has told.
// With `makeFolder`, the folder of `file` is made when it is missing and there is something to save.
TConfigFailure SaveConfigInto(const std::filesystem::path& startFrom, const std::filesystem::path& file,
                              const TConfigValues& values, const TConfigValues* unread, bool makeFolder,
                              TFileIo& io);
