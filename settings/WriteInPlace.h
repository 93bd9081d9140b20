#pragma once

#include "FileAccess.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

// Overwrites the bytes of `file`, open for reading and writing at its start and held by this save
// alone among the program's copies, with `bytes`; `path` names it in errors. The last resort when
// the file may not be replaced. This cannot be atomic. What it promises: a failure it reports
// leaves the old bytes whole, or says that the file may be damaged. What it cannot promise: a
// process killed or a machine stopped during the one write leaves a mix.
void WriteInPlace(TNativeFile file, const std::filesystem::path& path, std::string_view bytes, TFileIo& io);

// Waits, as long as the program waits for anything another program holds, for the turn to write
// `file` in place (TFileIo::TakeTurn); `path` names it in errors. Throws with the held cause when
// another process keeps the turn throughout. Anyone who may open the file can hold it, for as long
// as they like (a backup or sync tool, another user), so the wait is as short as any other, and a
// program told to end does not wait at all.
void AwaitTurn(TNativeFile file, const std::filesystem::path& path, TFileIo& io);

// The steps WriteInPlace takes, as each system does them; each leaves the system's error set when
// it fails.
bool SetFileLength(TNativeFile file, std::uintmax_t length);
bool WriteFileAt(TNativeFile file, std::uintmax_t offset, std::string_view bytes, TFileIo& io);
TSystemError LastSystemError();
