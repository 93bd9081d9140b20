#include "FileAccess.h"
#include "WriteInPlace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxLinkDepth = 40;

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& file, int error = errno)
{
    throw TFileError(what, file, error);
}

// What the system answers when something other than a regular file is opened for writing.
[[noreturn]] void RefuseNonRegular(const std::filesystem::path& file, mode_t mode)
{
    if (S_ISDIR(mode))
        Fail("refused, not a regular file:", file, EISDIR);
    throw TFileError("refused, not a regular file:", file, TFileFault::NotARegularFile);
}

// Owns a locale object.
class TLocale {
public:
    explicit TLocale(locale_t locale) : locale_(locale) {}
    TLocale(const TLocale&) = delete;
    TLocale& operator=(const TLocale&) = delete;
    ~TLocale()
    {
        if (locale_ != locale_t{})
            ::freelocale(locale_);
    }
    locale_t Get() const { return locale_; }

private:
    locale_t locale_;
};

// The messages in the user's language (LC_ALL, LC_MESSAGES, LANG and LANGUAGE, as every program
// reads them) whatever locale the program itself runs in, and their text in UTF-8 whatever the user's
// character set. Null when the user's locale is not installed.
locale_t UserMessagesLocale()
{
    const locale_t messages = ::newlocale(LC_MESSAGES_MASK, "", locale_t{});
    if (messages == locale_t{})
        return messages;
    const locale_t both = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", messages);
    if (both == locale_t{})
        ::freelocale(messages);
    return both;
}

// Closes the descriptor it owns when it goes out of scope, unless Close has done it already.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : fd_(fd) {}
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    ~TDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Removes the temporary file unless it has been renamed into place.
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    const std::filesystem::path& Path() const { return path_; }
    void Keep() { path_.clear(); }

private:
    std::filesystem::path path_;
};

std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

bool SameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool Lock(int fd, int how)
{
    while (::flock(fd, how) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

std::vector<std::string> NamesIn(int folder)
{
    std::vector<std::string> names;
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listed < 0)
        return names;
    DIR* listing = ::fdopendir(listed);
    if (listing == nullptr) {
        ::close(listed);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) names.emplace_back(entry->d_name);
    ::closedir(listing);
    return names;
}

}  // namespace

// A writer holds an exclusive lock on its temporary file from the moment it exists until it has
// been renamed into place, so a temporary whose lock we get belongs to a save that was killed.
// Only regular files under our own names are candidates, reached through the folder's descriptor
// without following links, and the name must still lead to the locked file when it is removed.
// Best effort: a leftover that cannot be removed does not stop the save.
void RemoveLeftoverTemporaries(const std::filesystem::path& file)
{
    const TDescriptor folder(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0)
        return;
    for (const std::string& name : NamesIn(folder.Get())) {
        if (!IsTemporaryNameOf(file, name))
            continue;
        struct stat seen {};
        if (::fstatat(folder.Get(), name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode))
            continue;
        const TDescriptor fd(
            ::openat(folder.Get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
        struct stat opened {};
        if (fd.Get() < 0 || ::fstat(fd.Get(), &opened) != 0 || !SameFile(seen, opened) ||
            !Lock(fd.Get(), LOCK_EX | LOCK_NB))
            continue;
        struct stat now {};
        if (::fstatat(folder.Get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, opened))
            ::unlinkat(folder.Get(), name.c_str(), 0);
    }
}

namespace {

// Created exclusively, so an existing file of that name is never touched, and locked at once. A
// cleaner may have locked or removed the file between the two steps, so once the lock is ours the
// name must still lead to the file we hold; otherwise the next name is tried.
int CreateTemporary(const std::filesystem::path& file, mode_t mode, std::filesystem::path& created)
{
    static std::atomic<unsigned long> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            FolderOf(file) / TemporaryNameFor(file, static_cast<unsigned long>(::getpid()), serial++);
        TDescriptor fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (fd.Get() < 0) {
            if (errno == EEXIST)
                continue;
            Fail("cannot create a temporary file beside", file);
        }
        // Whoever holds the new file's lock already is a cleaner about to remove it, or anyone who
        // may open it and would keep it: the next name is tried, never waited for. On a file system
        // without locks the temporary stays unlocked; cleaners cannot lock it either, so they leave
        // it alone.
        if (!Lock(fd.Get(), LOCK_EX | LOCK_NB) && errno == EWOULDBLOCK)
            continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.Get(), &held) != 0)
            Fail("cannot inspect", candidate);
        if (::lstat(candidate.c_str(), &named) == 0 && SameFile(held, named)) {
            created = std::move(candidate);
            return fd.Release();
        }
    }
    Fail("no free temporary name beside", file, EEXIST);
}

}  // namespace

// Reads straight into the string, whose capacity the caller has set to the file's size and one.
bool TFileIo::ReadAll(TNativeFile fd, std::string& bytes)
{
    std::size_t used = bytes.size();
    bytes.resize(std::max(bytes.capacity(), used + 4096));
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            bytes.resize(used);
            return got == 0;
        }
        used += static_cast<std::size_t>(got);
    }
}

bool TFileIo::WriteAll(TNativeFile fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

bool TFileIo::Flush(TNativeFile fd)
{
    return ::fsync(fd) == 0;
}

// An exclusive flock: any process that may open the file, for reading alone too, can take it and
// keep it, so it is waited for only a moment (AwaitTurn).
bool TFileIo::TakeTurn(TNativeFile fd)
{
    return Lock(fd, LOCK_EX | LOCK_NB) || errno != EWOULDBLOCK;
}

std::optional<TSystemError> TFileIo::NewFilesRefusedBeside(const std::filesystem::path& file)
{
    const std::filesystem::path folder = FolderOf(file);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return errno;
    // A folder without any write permission bit is read-only even for root, as a file is.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    return std::nullopt;
}

TFileIo& SystemFileIo()
{
    static TFileIo io;
    return io;
}

std::string SystemErrorText(TSystemError error)
{
    const TLocale user(UserMessagesLocale());
    return user.Get() != locale_t{} ? ::strerror_l(error, user.Get()) : std::strerror(error);
}

TSystemError SystemErrorFor(TFileFault fault)
{
    switch (fault) {
        case TFileFault::NotARegularFile: return ENXIO;  // what opening a pipe or socket for writing gives
        case TFileFault::TooLarge: return EFBIG;
        case TFileFault::ReadOnly: return EACCES;
        case TFileFault::NotText: return EILSEQ;
        case TFileFault::UnknownPath: return ENOENT;
    }
    return EINVAL;
}

// POSIX names are bytes; messages show them as they are.
std::string DisplayPath(const std::filesystem::path& file)
{
    return file.native();
}

std::filesystem::path FollowLinks(const std::filesystem::path& file)
{
    std::filesystem::path current = file;
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return current;
            Fail("cannot inspect", current);
        }
        if (!S_ISLNK(info.st_mode))
            return current;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            Fail("cannot follow the link", current, error.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    Fail("too many symbolic links at", file, ELOOP);
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, TFileIo& io)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        Fail("cannot inspect", file);
    }
    if (!S_ISREG(info.st_mode))
        RefuseNonRegular(file, info.st_mode);

    // O_NONBLOCK: should something else have taken the file's place since stat, opening it must
    // not wait for a pipe's writer; fstat then refuses it.
    TDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0)
        Fail("cannot open", file);
    if (::fstat(fd.Get(), &info) != 0)
        Fail("cannot inspect", file);
    if (!S_ISREG(info.st_mode))
        RefuseNonRegular(file, info.st_mode);
    RefuseIfTooLarge(static_cast<std::uintmax_t>(info.st_size), file);

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);  // + 1: the read that finds the end
    if (!io.ReadAll(fd.Get(), bytes))
        Fail("cannot read", file);
    RefuseIfTooLarge(bytes.size(), file);  // grown since it was measured
    return bytes;
}

bool MayWrite(const std::filesystem::path& file)
{
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && !IsReadOnly(file);
}

void MakeFolders(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> missing;
    struct stat info {};
    for (std::filesystem::path at = folder; !at.empty() && ::stat(at.c_str(), &info) != 0; at = at.parent_path()) {
        if (errno != ENOENT)
            Fail("cannot inspect", at);
        missing.push_back(at);
        if (at == at.parent_path())
            break;
    }
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
        if (::mkdir(at->c_str(), S_IRWXU) != 0 && errno != EEXIST)
            Fail("cannot make the folder", *at);
    }
}

bool IsReadOnly(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0;
}

bool SetFileLength(TNativeFile fd, std::uintmax_t length)
{
    while (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool WriteFileAt(TNativeFile fd, std::uintmax_t offset, std::string_view bytes, TFileIo& io)
{
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0 && io.WriteAll(fd, bytes);
}

TSystemError LastSystemError()
{
    return errno;
}

namespace {

// Where the folder takes no new file, the file's own bytes are rewritten. The turn keeps two copies
// of the program closing at once from writing into it together.
void OverwriteInPlace(const std::filesystem::path& file, std::string_view bytes, TFileIo& io)
{
    const TDescriptor fd(::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0)
        Fail("cannot open for writing", file);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        Fail("cannot inspect", file);
    if (!S_ISREG(info.st_mode))
        RefuseNonRegular(file, info.st_mode);
    AwaitTurn(fd.Get(), file, io);
    WriteInPlace(fd.Get(), file, bytes, io);
}

}  // namespace

void ReplaceFileBytes(const std::filesystem::path& file, std::string_view bytes, TFileIo& io)
{
    struct stat old {};
    const bool exists = ::stat(file.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        Fail("cannot inspect", file);
    if (exists && !S_ISREG(old.st_mode))
        RefuseNonRegular(file, old.st_mode);
    if (const std::optional<TSystemError> refused = io.NewFilesRefusedBeside(file)) {
        if (!exists)
            Fail("cannot create a file beside", file, *refused);
        return OverwriteInPlace(file, bytes, io);
    }

    RemoveLeftoverTemporaries(file);
    std::filesystem::path created;
    TDescriptor fd(CreateTemporary(file, exists ? S_IRUSR | S_IWUSR : 0666, created));
    TTemporaryFile temporary(std::move(created));
    if (exists) {
        // Only root may give a file away; when this fails the saving user keeps the new file.
        [[maybe_unused]] const int owned = ::fchown(fd.Get(), old.st_uid, old.st_gid);
        if (::fchmod(fd.Get(), old.st_mode & 07777) != 0)
            Fail("cannot set the permissions of", temporary.Path());
    }
    if (!io.WriteAll(fd.Get(), bytes))
        Fail("cannot write", temporary.Path());
    if (!io.Flush(fd.Get()))
        Fail("cannot flush", temporary.Path());

    // The path may have changed hands while we wrote; never rename over anything but a file.
    struct stat now {};
    if (::stat(file.c_str(), &now) == 0 && !S_ISREG(now.st_mode))
        RefuseNonRegular(file, now.st_mode);
    if (::rename(temporary.Path().c_str(), file.c_str()) != 0)
        Fail("cannot rename over", file);
    // The descriptor, and with it the lock, stays open past the rename, so no cleaner finds the
    // temporary unlocked while it still has its name. Its bytes are on the disk already, so the
    // close that follows cannot lose them.
    temporary.Keep();

    // Makes the rename itself durable. The new file is in place already, so a failure here is not
    // one of the save.
    TDescriptor folder(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0)
        ::fsync(folder.Get());
}
