#pragma once

#include "ExecutablePath.h"
#include "FileAccess.h"
#include "GeneratorOptions.h"
#include "Reporter.h"

#include <filesystem>

// What loading and saving need of the main window besides the option state: its position.
class TWindowPlacement {
public:
    virtual ~TWindowPlacement() = default;
    virtual int Top() const = 0;
    virtual int Left() const = 0;
    virtual void SetTop(int top) = 0;
    virtual void SetLeft(int left) = 0;
};

// Both take the disk operations as a last argument only so tests can make one fail.

// Reads the fifteen keys in their fixed order and applies each at once, so the interlock rules
// run as values arrive. On a read failure reports "#204 ..." once and keeps the state reached.
void LoadConfig(const std::filesystem::path& file, TGeneratorOptions& options, TWindowPlacement& window,
                TReporter& reporter, TFileIo& io = SystemFileIo());

// Writes all fifteen keys, keeping every other line of an existing file as it was. On a write
// failure reports "#203 ..." once; the old file is then left untouched.
void SaveConfig(const std::filesystem::path& file, const TGeneratorOptions& options,
                const TWindowPlacement& window, TReporter& reporter, TFileIo& io = SystemFileIo());
