#include "InheritedDescriptors.h"

#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TInherited {
    int fd;
    dev_t device;
    ino_t inode;
};

// The descriptors noted at the start, each with its file, by which a number the program closed
// and reused for one of its own is told apart.
std::vector<TInherited> inherited;

bool SameFile(const TInherited& noted)
{
    struct stat now {};
    return ::fstat(noted.fd, &now) == 0 && now.st_dev == noted.device && now.st_ino == noted.inode;
}

}  // namespace

void NoteInheritedDescriptors()
{
    const char* waylandSocket = std::getenv("WAYLAND_SOCKET");
    const int handedOver = waylandSocket ? std::atoi(waylandSocket) : -1;
    DIR* listing = ::opendir("/proc/self/fd");
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const int fd = std::atoi(entry->d_name);
        struct stat file {};
        if (fd <= STDERR_FILENO || fd == ::dirfd(listing) || fd == handedOver || ::fstat(fd, &file) != 0)
            continue;
        inherited.push_back({fd, file.st_dev, file.st_ino});
    }
    ::closedir(listing);
}

void LetGoOfInherited()
{
    [[maybe_unused]] const int moved = ::chdir("/");
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (nothing >= 0) {
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(nothing, fd);
        if (nothing > STDERR_FILENO)  // else it is one of the three, which the program was started without
            ::close(nothing);
    }
    for (const TInherited& noted : inherited) {
        if (SameFile(noted))
            ::close(noted.fd);
    }
    inherited.clear();
}
