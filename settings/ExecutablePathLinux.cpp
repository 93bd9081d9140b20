#include "ExecutablePath.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <unistd.h>

std::filesystem::path ExecutablePath()
{
    // The link's bytes as they are: a folder name that is not UTF-8 must survive. readlink does not
    // say how long the target is, only that it filled the buffer, so the buffer grows until it fits.
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
        if (length < 0)
            throw std::system_error(errno, std::generic_category(), "readlink /proc/self/exe");
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}
