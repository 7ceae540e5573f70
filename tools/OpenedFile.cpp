/*
 * Holds one descriptor from construction to destruction and reads at positions the caller gives.
 * Opening never throws a failure: the error is recorded, and ReadAt asks CanRead before it touches
 * the descriptor.
 */
#include "OpenedFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OpenedFile::OpenedFile(const std::string& path) noexcept
{
    _Descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (_Descriptor < 0)
    {
        SetOpenError(errno);
        return;
    }
    // A directory opens fine but cannot be read; say so before the parse starts, as the reader does.
    struct stat status;
    if (fstat(_Descriptor, &status) == 0 && S_ISDIR(status.st_mode))
    {
        close(_Descriptor);
        // Keeps the destructor from closing this number again, when it could already belong to
        // another file.
        _Descriptor = -1;
        SetOpenError(EISDIR);
    }
}

OpenedFile::~OpenedFile()
{
    if (_Descriptor >= 0)
        close(_Descriptor);
}

bool OpenedFile::ReadAt(std::uint64_t position, char* buffer, std::size_t capacity, std::size_t& got,
                        std::string& reason)
{
    got = 0;
    if (!CanRead(reason))
        return false;
    const long count = ReadFromFile(_Descriptor, buffer, capacity, position);
    if (count < 0)
    {
        reason = std::strerror(errno);
        return false;
    }
    // A count of 0 is still success, with got at 0.
    got = static_cast<std::size_t>(count);
    return true;
}
