#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// An open file as the system knows it: a descriptor on POSIX, a HANDLE on Windows; and the system's
// number for an error: errno on POSIX, a Win32 error code on Windows.
#if defined(_WIN32)
using TNativeFile = void*;
using TSystemError = unsigned long;
#else
using TNativeFile = int;
using TSystemError = int;
#endif

// The system's own words for an error, in the user's language, as UTF-8.
std::string SystemErrorText(TSystemError error);

// Faults the program finds itself rather than the system; each is told in the words the system
// has for the nearest error of its own.
enum class TFileFault { NotARegularFile, TooLarge, ReadOnly, NotText, UnknownPath };
TSystemError SystemErrorFor(TFileFault fault);

// What kept a file from being read or saved: a refusal of the system's, which it tells in its own
// words, or another program that held the file's turn to write it for as long as the program waits,
// which the program tells in its own.
enum class TFileCause { SystemRefusal, HeldByAnotherProgram };

// What a failed save left on the disk: the old file whole, as every failure but one does, or, when a
// write in place failed and its old bytes could not be put back either, a file that may be neither.
enum class TFileLeft { Whole, MaybeDamaged };

// A settings file could not be read or saved. what() says in English what failed, on which path and
// why, for diagnostics; the user is shown the program's numbered message with the path and the
// cause, in the system's words or the program's, and whether the file may be damaged.
class TFileError : public std::runtime_error {
public:
    TFileError(const std::string& what, const std::filesystem::path& file, TSystemError error,
               TFileLeft left = TFileLeft::Whole);
    TFileError(const std::string& what, const std::filesystem::path& file, TFileFault fault);
    // Another program held the file's turn to write it throughout the wait.
    TFileError(const std::string& what, const std::filesystem::path& file, TFileCause cause);

    // UTF-8; empty when the program could not tell where its settings file is.
    const std::string& Path() const { return path_; }
    TFileCause Cause() const { return cause_; }
    // The system's text, in the user's language, for a refusal of the system's; else empty.
    const std::string& Reason() const { return reason_; }
    bool MayBeDamaged() const { return left_ == TFileLeft::MaybeDamaged; }

private:
    TFileError(const std::string& what, std::string path, TFileCause cause, std::string reason, TFileLeft left);

    std::string path_;
    TFileCause cause_;
    std::string reason_;
    TFileLeft left_;
};

// The three steps that move the file's bytes, on an open file, the turn to write one in place, and
// the folder's answer to whether it takes a new file. The program uses the system's versions; tests
// override one to make it fail at a chosen moment, or to stand in for a folder the test's user could
// write after all.
class TFileIo {
public:
    virtual ~TFileIo() = default;
    virtual bool ReadAll(TNativeFile file, std::string& bytes);
    virtual bool WriteAll(TNativeFile file, std::string_view bytes);
    virtual bool Flush(TNativeFile file);  // to the disk, not only to the system's cache

    // Takes the turn that copies of the program writing a file in place take one after another: a
    // lock on the file itself, through `file`, the handle open for writing it, which keeps no reader
    // or other writer out. At once, or false, with nothing taken, while another process holds it.
    // It is held until the file is closed. Where the file system keeps no locks there is no turn to
    // wait for: true.
    virtual bool TakeTurn(TNativeFile file);

    // Why no new file can be made beside `file` (a folder this user may not write, as Program Files,
    // /opt or /usr/bin are for a user, or a read-only medium), or nothing when one can.
    virtual std::optional<TSystemError> NewFilesRefusedBeside(const std::filesystem::path& file);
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

// Whether this user may change the existing file at the path: false for a missing file, a read-only
// one and one the system does not let this user write.
bool MayWrite(const std::filesystem::path& file);

// Makes the folder and any missing folder above it, each new one for this user alone where the system
// has owners (the norm for a user's configuration folders).
void MakeFolders(const std::filesystem::path& folder);

// Puts bytes in the place of the file through a temporary file in the same folder, flushed to the
// disk and moved over the old one, so a crash or a full disk leaves the old file or the new one,
// never a mix. The new file keeps the old one's permissions or attributes. Before it writes, a save
// removes the temporary files that earlier saves of this file left behind when they were killed;
// the temporary of a save still running is held by its writer and left alone. Where no new file can
// be made beside it but the file itself may be written, its bytes are overwritten in place: the one
// way to keep a change there, though not atomic (see WriteInPlace).
void ReplaceFileBytes(const std::filesystem::path& file, std::string_view bytes, TFileIo& io);

// Removes the temporary files that killed saves of this file left behind. Best effort.
void RemoveLeftoverTemporaries(const std::filesystem::path& file);

// The temporary files of a settings file are named ".<file name>.<process>.<serial>.tmp".
std::filesystem::path TemporaryNameFor(const std::filesystem::path& file, unsigned long process,
                                       unsigned long serial);
bool IsTemporaryNameOf(const std::filesystem::path& file, const std::filesystem::path& name);
