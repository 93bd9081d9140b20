#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A settings file could not be read or saved. The text says what failed, on which path (UTF-8) and
// the system's own reason; it is for diagnostics, the user is shown the program's numbered message.
class TFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An open file as the system knows it: a descriptor on POSIX, a HANDLE on Windows.
#if defined(_WIN32)
using TNativeFile = void*;
#else
using TNativeFile = int;
#endif

// The three steps that move the file's bytes, on an open file. The program uses the system's
// versions; tests override one to make it fail at a chosen moment.
class TFileIo {
public:
    virtual ~TFileIo() = default;
    virtual bool ReadAll(TNativeFile file, std::string& bytes);
    virtual bool WriteAll(TNativeFile file, std::string_view bytes);
    virtual bool Flush(TNativeFile file);  // to the disk, not only to the system's cache
};

TFileIo& SystemFileIo();

// A path as UTF-8 for messages. Never fails: what cannot be converted (a lone surrogate in a
// Windows name) shows as U+FFFD.
std::string DisplayPath(const std::filesystem::path& file);

// No settings file is this large; a bigger one is refused rather than read into memory.
inline constexpr std::uintmax_t MaxRegularFileSize = 64u << 20;

// Throws TFileError when a file of `size` bytes is larger than MaxRegularFileSize.
void RefuseIfTooLarge(std::uintmax_t size, const std::filesystem::path& file);

// The file a path names once symbolic links are followed, so that a save replaces the target and
// leaves the link in place. A path that does not exist is returned as it is; on POSIX so is a
// dangling link's target.
std::filesystem::path FollowLinks(const std::filesystem::path& file);

// The whole content of a regular file, or nullopt when nothing exists at the path. Anything else
// at the path (a folder, a pipe, a device, a socket) is refused before it is opened, and so is a
// file larger than MaxRegularFileSize.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, TFileIo& io);

// Whether an existing file may not be written: no write permission bit at all (even for root, the
// way a read-only attribute binds administrators) or the read-only attribute.
bool IsReadOnly(const std::filesystem::path& file);

// Puts bytes in the place of the file through a temporary file in the same folder, flushed to the
// disk and moved over the old one, so a crash or a full disk leaves the old file or the new one,
// never a mix. The new file keeps the old one's permissions or attributes. Before it writes, a save
// removes the temporary files that earlier saves of this file left behind when they were killed;
// the temporary of a save still running is held by its writer and left alone.
void ReplaceFileBytes(const std::filesystem::path& file, std::string_view bytes, TFileIo& io);

// Removes the temporary files that killed saves of this file left behind. Best effort.
void RemoveLeftoverTemporaries(const std::filesystem::path& file);

// The temporary files of a settings file are named ".<file name>.<process>.<serial>.tmp".
std::filesystem::path TemporaryNameFor(const std::filesystem::path& file, unsigned long process,
                                       unsigned long serial);
bool IsTemporaryNameOf(const std::filesystem::path& file, const std::filesystem::path& name);
