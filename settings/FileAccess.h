#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A settings file could not be read or saved. The text is for diagnostics; the user is shown the
// program's own numbered message.
class TFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The three steps that move the file's bytes, on an open descriptor. The program uses these POSIX
// versions; tests override one to make it fail at a chosen moment.
class TFileIo {
public:
    virtual ~TFileIo() = default;
    virtual bool ReadAll(int fd, std::string& bytes);
    virtual bool WriteAll(int fd, std::string_view bytes);
    virtual bool Flush(int fd);  // to the disk, not only to the system's cache
};

TFileIo& SystemFileIo();

// The file a path names once symbolic links are followed, so that a save replaces the target and
// leaves the link in place. A path that does not exist (or a dangling link's target) is returned
// as it is.
std::filesystem::path FollowLinks(const std::filesystem::path& file);

// The whole content of a regular file, or nullopt when nothing exists at the path. Anything else
// at the path (a folder, a pipe, a device, a socket) is refused before it is opened.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, TFileIo& io);

// Whether an existing file may not be written. Permission bits with no write bit at all count as
// read-only even for root, the way a read-only attribute binds administrators.
bool IsReadOnly(const std::filesystem::path& file);

// Puts bytes in the place of the file through a temporary file in the same folder, flushed to the
// disk and renamed over the old one, so a crash or a full disk leaves the old file or the new one,
// never a mix. The new file keeps the old one's permission bits (and owner where allowed).
void ReplaceFile(const std::filesystem::path& file, std::string_view bytes, TFileIo& io);
