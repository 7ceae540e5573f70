/*
 * Reads from a descriptor at a given position, without using or moving its file offset, and turns
 * a remembered open error into text.
 */
#include "ByteOrigin.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

bool ByteOrigin::CanRead(std::string& reason) const
{
    // Leaves reason untouched on success.
    if (_OpenError == 0)
        return true;
    reason = std::strerror(_OpenError);
    return false;
}

long ByteOrigin::ReadFromFile(int descriptor, char* buffer, std::size_t capacity, std::uint64_t position) noexcept
{
    ssize_t count;
    do
        count = pread(descriptor, buffer, capacity, static_cast<off_t>(position));
    while (count < 0 && errno == EINTR);
    return static_cast<long>(count);
}
