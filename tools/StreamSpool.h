#pragma once

#include "ByteOrigin.h"
#include "TemporaryFile.h"

#include <cstdint>
#include <string>

// A stream (standard input, a named pipe, a device, a socket) read as parsers ask for it.
// Every byte read is kept in an unnamed temporary file, so that a later reader first gets
// the kept bytes again and then goes on reading the stream. A read or write failure stays:
// every reader that gets that far sees the same reason.
class StreamSpool : public ByteOrigin
{
public:
    // Reads descriptor, closed with the spool (or at the stream's end) when owned.
    StreamSpool(int descriptor, bool owned) noexcept;
    // A stream that could not be opened: every read fails with the system's reason for openError.
    explicit StreamSpool(int openError) noexcept;
    ~StreamSpool() override;

    // Makes the unnamed file for the kept bytes; on failure sets problem.
    bool CreateKeptFile(std::string& problem);
    // Replays kept bytes below the kept size, reads on from the stream (keeping the bytes) at it.
    bool ReadAt(std::uint64_t position, char* buffer, std::size_t capacity, std::size_t& got,
                std::string& reason) override;

private:
    bool ReadKept(std::uint64_t position, char* buffer, std::size_t capacity, std::size_t& got, std::string& reason);
    bool ReadStream(char* buffer, std::size_t capacity, std::size_t& got, std::string& reason);
    void CloseStream() noexcept;

    int _Stream = -1;
    bool _Owned = false;
    bool _Ended = false;
    // The reason of the failure that ended reading, kept for every later reader.
    std::string _Failure;
    TemporaryFile _Kept;
    std::uint64_t _KeptBytes = 0;
};
