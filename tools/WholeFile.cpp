/*
 * Replaces a file in one step: the bytes go to a temporary file in the target's directory, which
 * takes the target's mode and is then renamed over it. Symbolic links are resolved first, so
 * directory, mode and rename concern the file behind the link. WriteWholeFile goes all the way,
 * while CreateReplacement stops once the mode is set and leaves writing, closing and renaming to
 * its caller.
 */
#include "WholeFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Loops because write may take fewer bytes than offered; a call interrupted by a signal is tried
// again. Empty bytes succeed without a write.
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

// Gives "." for "a.xml", "/" for "/a.xml" and "out" for "out/a.xml".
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
    // Saved here because close below can change errno.
    const int error = errno;
    const bool closed = descriptor < 0 || close(descriptor) == 0;
    if (written && closed)
        return true;
    problem = path + ": " + std::strerror(written ? errno : error);
    return false;
}
// A symbolic link is followed, so that the file it names is replaced and the link stays.
std::string FollowedLink(const std::string& path)
{
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// What open(2) would give a new file: read and write for all, less the umask (read once:
// reading it means setting it for a moment).
mode_t NewFileMode()
{
    static const mode_t mode = []
    {
        // The umask can be read only by setting it, and it belongs to the whole process; the
        // static keeps this to one time. A umask of 022 gives 0644.
        const mode_t mask = umask(0);
        umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}
} // namespace

bool WriteWholeFile(const std::string& given, const std::string& bytes, std::string& problem)
{
    const std::string path = FollowedLink(given);
    struct stat target;
    if (stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
        return WriteInPlace(given, bytes, problem);
    // The same directory keeps both names on one file system, which rename needs.
    std::string temporary = DirectoryOf(path) + "/.qel-XXXXXX";
    const int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0)
    {
        problem = given + ": " + std::strerror(errno);
        return false;
    }
    struct stat existing;
    // mkstemp creates the file with mode 0600, so the mode must be set; 07777 drops the file type
    // bits from st_mode.
    fchmod(descriptor, stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode());
    const bool written = WriteAll(descriptor, bytes);
    const int writeError = errno;
    const bool closed = close(descriptor) == 0;
    const int closeError = errno;
    if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0)
    {
        // Reports the first step that failed, and is taken before unlink can change errno.
        const int error = !written ? writeError : !closed ? closeError : errno;
        unlink(temporary.c_str());
        problem = given + ": " + std::strerror(error);
        return false;
    }
    return true;
}

std::string ReplacedFileOf(const std::string& path) { return FollowedLink(path); }

// On success the caller owns the descriptor and the file named in temporary.
int CreateReplacement(const std::string& given, const std::string& replaced, std::string& temporary,
                      std::string& problem)
{
    temporary = DirectoryOf(replaced) + "/.qel-XXXXXX";
    const int descriptor = mkstemp(&temporary[0]);
    if (descriptor < 0)
    {
        problem = given + ": " + std::strerror(errno);
        return -1;
    }
    struct stat existing;
    fchmod(descriptor, stat(replaced.c_str(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode());
    return descriptor;
}
