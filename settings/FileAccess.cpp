#include "FileAccess.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxLinkDepth = 40;

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& file, int error = errno)
{
    throw TFileError(what + " " + file.string() + ": " + std::strerror(error));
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
    bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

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

// Created exclusively, so an existing file of that name is never touched.
int CreateTemporary(const std::filesystem::path& file, mode_t mode, std::filesystem::path& created)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = FolderOf(file) / ("." + file.filename().string() + "." +
                                                            std::to_string(::getpid()) + "." +
                                                            std::to_string(counter++) + ".tmp");
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            created = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST)
            Fail("cannot create a temporary file beside", file);
    }
    Fail("no free temporary name beside", file, EEXIST);
}

}  // namespace

// Reads straight into the string, whose capacity the caller has set to the file's size and one.
bool TFileIo::ReadAll(int fd, std::string& bytes)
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

bool TFileIo::WriteAll(int fd, std::string_view bytes)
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

bool TFileIo::Flush(int fd)
{
    return ::fsync(fd) == 0;
}

TFileIo& SystemFileIo()
{
    static TFileIo io;
    return io;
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
        throw TFileError("not a regular file: " + file.string());

    // O_NONBLOCK: should something else have taken the file's place since stat, opening it must
    // not wait for a pipe's writer; fstat then refuses it.
    TDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0)
        Fail("cannot open", file);
    if (::fstat(fd.Get(), &info) != 0)
        Fail("cannot inspect", file);
    if (!S_ISREG(info.st_mode))
        throw TFileError("not a regular file: " + file.string());

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);  // + 1: the read that finds the end
    if (!io.ReadAll(fd.Get(), bytes))
        Fail("cannot read", file);
    return bytes;
}

bool IsReadOnly(const std::filesystem::path& file)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0;
}

void ReplaceFile(const std::filesystem::path& file, std::string_view bytes, TFileIo& io)
{
    struct stat old {};
    const bool exists = ::stat(file.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        Fail("cannot inspect", file);
    if (exists && !S_ISREG(old.st_mode))
        throw TFileError("not a regular file: " + file.string());
    if (IsReadOnly(FolderOf(file)))
        throw TFileError("read-only folder: " + FolderOf(file).string());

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
    if (!fd.Close())
        Fail("cannot close", temporary.Path());

    // The path may have changed hands while we wrote; never rename over anything but a file.
    struct stat now {};
    if (::stat(file.c_str(), &now) == 0 && !S_ISREG(now.st_mode))
        throw TFileError("not a regular file: " + file.string());
    if (::rename(temporary.Path().c_str(), file.c_str()) != 0)
        Fail("cannot rename over", file);
    temporary.Keep();

    // Makes the rename itself durable. The new file is in place already, so a failure here is not
    // one of the save.
    TDescriptor folder(::open(FolderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0)
        ::fsync(folder.Get());
}
