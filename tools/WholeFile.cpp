#include "WholeFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool WriteAll(int descriptor, const std::string& bytes)
{
    std::size_t written = 0;
    while (written < bytes.size())
    {
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
// A device, a pipe or a directory: written through (or refused by open), never renamed over.
bool WriteInPlace(const std::string& path, const std::string& bytes, std::string& problem)
{
    const int descriptor = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written = descriptor >= 0 && WriteAll(descriptor, bytes);
    const int error = errno;
    const bool closed = descriptor < 0 || close(descriptor) == 0;
    if (written && closed)
        return true;
    problem = path + ": " + std::strerror(written ? errno : error);
    return false;
}
} // namespace

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& problem)
{
    struct stat target;
    if (stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
        return WriteInPlace(path, bytes, problem);
    std::string temporary = DirectoryOf(path) + "/.qel-XXXXXX";
    const int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0)
    {
        problem = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat existing;
    fchmod(descriptor, stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644);
    const bool written = WriteAll(descriptor, bytes);
    const int writeError = errno;
    const bool closed = close(descriptor) == 0;
    const int closeError = errno;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0)
    {
        const int error = !written ? writeError : !closed ? closeError : errno;
        unlink(temporary.c_str());
        problem = path + ": " + std::strerror(error);
        return false;
    }
    return true;
}
