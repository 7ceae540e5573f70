/*
 * Reads a golden file whole and replaces it by way of a temporary file. Replace writes the bytes,
 * sets the mode and closes the temporary before it renames it over the path, so a failure before
 * the rename leaves the old file in place. Errors reach the caller as the text for errno.
 */
#include "golden/GoldenFile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string Reason() { return std::strerror(errno); }

// Writes all of bytes to descriptor, through short writes and interruptions.
bool WriteAll(int descriptor, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool GoldenFile::Exists() const
{
    struct stat status;
    // Only ENOENT means absent. With EACCES, for instance, the file counts as existing, so a
    // caller goes on to Read and gets the reason.
    return ::stat(_Path.c_str(), &status) == 0 || errno != ENOENT;
}

bool GoldenFile::Read(std::string& bytes, std::string& problem) const
{
    const int descriptor = ::open(_Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
    {
        problem = Reason();
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            problem = Reason();
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    // The result rests on problem alone, so it must come in empty.
    return problem.empty();
}

bool GoldenFile::Replace(const std::string& bytes, std::string& problem) const
{
    std::vector<char> temporary(_Path.begin(), _Path.end());
    const char suffix[] = ".update-XXXXXX";
    // sizeof takes in the closing null, which mkostemp needs right after the six X's it fills in.
    temporary.insert(temporary.end(), suffix, suffix + sizeof suffix);
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
    {
        problem = Reason();
        return false;
    }
    struct stat status;
    bool done = WriteAll(descriptor, bytes);
    // A new file keeps the golden file's permissions rather than mkstemp's 0600.
    if (done && ::stat(_Path.c_str(), &status) == 0)
        done = ::fchmod(descriptor, status.st_mode & 07777) == 0;
    else if (done)
        done = ::fchmod(descriptor, 0644) == 0;
    // close stands first in the condition so that the descriptor is closed even after a failed
    // write.
    done = ::close(descriptor) == 0 && done;
    if (done)
        done = ::rename(temporary.data(), _Path.c_str()) == 0;
    if (!done)
    {
        // Taken before unlink, which can change errno.
        problem = Reason();
        ::unlink(temporary.data());
    }
    return done;
}
