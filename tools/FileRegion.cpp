/*
 * Reads by position, counted from the region's start rather than the file's, and turns a failed
 * read into the system's message.
 */
#include "FileRegion.h"

#include <cerrno>
#include <cstring>

bool FileRegion::ReadAt(std::uint64_t position, char* buffer, std::size_t capacity, std::size_t& got,
                        std::string& reason)
{
    got = 0;
    const long count = ReadFromFile(_Descriptor, buffer, capacity, _Start + position);
    if (count < 0)
    {
        reason = std::strerror(errno);
        return false;
    }
    got = static_cast<std::size_t>(count);
    return true;
}
