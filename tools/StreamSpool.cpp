/*
 * Lets a source that can be read only once be read again from the start. ReadAt serves a position
 * below _KeptBytes from the kept file; at _KeptBytes it takes new bytes from the stream, which
 * ReadStream stores before it hands them out. CreateKeptFile must succeed before the first read,
 * as both paths use that file's descriptor.
 */
#include "StreamSpool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace
{

// Writes all bytes at offset, retrying after short writes and interruptions.
bool WriteAllAt(int descriptor, const char* bytes, std::size_t count, std::uint64_t offset)
{
    while (count > 0)
    {
        const ssize_t written = pwrite(descriptor, bytes, count, static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR)
            continue;
        // pwrite sets no errno when it returns 0; ENOSPC gives the caller a reason to print.
        if (written == 0)
            errno = ENOSPC;
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
        offset += static_cast<std::uint64_t>(written);
    }
    return true;
}

} // namespace

StreamSpool::StreamSpool(int descriptor, bool owned) noexcept : _Stream(descriptor), _Owned(owned) {}

StreamSpool::StreamSpool(int openError) noexcept { SetOpenError(openError); }

StreamSpool::~StreamSpool() { CloseStream(); }

bool StreamSpool::CreateKeptFile(std::string& problem) { return _Kept.CreateUnlinked(problem); }

bool StreamSpool::ReadAt(std::uint64_t position, char* buffer, std::size_t capacity, std::size_t& got,
                         std::string& reason)
{
    got = 0;
    if (!CanRead(reason))
        return false;
    if (position < _KeptBytes)
        return ReadKept(position, buffer, capacity, got, reason);
    // Tested after the kept bytes, so a reader that starts over still gets what arrived before the
    // failure.
    if (!_Failure.empty())
    {
        reason = _Failure;
        return false;
    }
    if (_Ended)
        return true;
    // position is not passed on: here it has to equal _KeptBytes, where the stream stands.
    return ReadStream(buffer, capacity, got, reason);
}

bool StreamSpool::ReadKept(std::uint64_t position, char* buffer, std::size_t capacity, std::size_t& got,
                           std::string& reason)
{
    // Stops at the end of the kept bytes: with 100 kept, position 90 and capacity 64, wanted is
    // 10, and a read at 100 then goes to the stream.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(capacity, _KeptBytes - position));
    const long count = ReadFromFile(_Kept.Descriptor(), buffer, wanted, position);
    // The kept file is ours alone: it cannot end before the bytes written to it.
    if (count <= 0)
    {
        reason = std::string("cannot read back a temporary file in ") + TemporaryDirectory() + ": " +
                 std::strerror(count < 0 ? errno : EIO);
        return false;
    }
    got = static_cast<std::size_t>(count);
    return true;
}

bool StreamSpool::ReadStream(char* buffer, std::size_t capacity, std::size_t& got, std::string& reason)
{
    ssize_t count;
    do
        count = read(_Stream, buffer, capacity);
    while (count < 0 && errno == EINTR);
    if (count < 0)
    {
        _Failure = std::strerror(errno);
        reason = _Failure;
        return false;
    }
    if (count == 0)
    {
        // Remembered because CloseStream drops the descriptor; later reads at the end return true
        // with got at 0.
        _Ended = true;
        CloseStream();
        return true;
    }
    if (!WriteAllAt(_Kept.Descriptor(), buffer, static_cast<std::size_t>(count), _KeptBytes))
    {
        _Failure =
            std::string("cannot write to a temporary file in ") + TemporaryDirectory() + ": " + std::strerror(errno);
        reason = _Failure;
        return false;
    }
    // Grows only after the whole write succeeded, so ReadKept is not sent to a range that was
    // partly written.
    _KeptBytes += static_cast<std::uint64_t>(count);
    got = static_cast<std::size_t>(count);
    return true;
}

void StreamSpool::CloseStream() noexcept
{
    if (_Owned && _Stream >= 0)
        close(_Stream);
    // Makes the destructor's call do nothing when the stream's end has already closed it.
    _Stream = -1;
}
