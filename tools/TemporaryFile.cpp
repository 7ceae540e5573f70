#include "TemporaryFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{

// The directory for temporary files: $TMPDIR when set, else /tmp.
std::string TemporaryDirectory()
{
    const char* directory = std::getenv("TMPDIR");
    return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

// Writes all bytes, retrying after short writes and interruptions.
bool WriteAll(int descriptor, const char* bytes, std::size_t count)
{
    while (count > 0)
    {
        const ssize_t written = write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

TemporaryFile::~TemporaryFile()
{
    Unlink();
    if (_Descriptor >= 0)
        close(_Descriptor);
}

bool TemporaryFile::Create(std::string& problem)
{
    std::string pattern = TemporaryDirectory() + "/qelxmldiff.XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    _Descriptor = mkstemp(path.data());
    if (_Descriptor < 0)
    {
        problem = "cannot create a temporary file in " + TemporaryDirectory() + ": " + std::strerror(errno);
        return false;
    }
    _Path = path.data();
    return true;
}

bool TemporaryFile::CreateUnnamed(std::string& problem)
{
#ifdef MFD_CLOEXEC
    _Descriptor = memfd_create("qelxmldiff", MFD_CLOEXEC);
    if (_Descriptor >= 0)
        return true;
#endif
    if (!Create(problem))
        return false;
    Unlink();
    return true;
}

void TemporaryFile::Unlink()
{
    if (!_Path.empty())
        unlink(_Path.c_str());
    _Path.clear();
}

bool CopyDescriptor(int from, int to, bool& readFailed, std::string& reason)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0)
            return true;
        readFailed = got < 0;
        if (got < 0 || !WriteAll(to, buffer, static_cast<std::size_t>(got)))
        {
            reason = std::strerror(errno);
            return false;
        }
    }
}
