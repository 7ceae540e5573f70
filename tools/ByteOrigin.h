#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where the tool itself reads a document's bytes from, by position, so that any number of
// sources can read it from the start, one after the other.
class ByteOrigin
{
public:
    ByteOrigin() = default;
    ByteOrigin(const ByteOrigin&) = delete;
    ByteOrigin& operator=(const ByteOrigin&) = delete;
    virtual ~ByteOrigin() = default;

    // False, with the system's reason, when the bytes cannot be read at all.
    virtual bool CanRead(std::string& reason) = 0;
    // Reads up to capacity bytes at position; got 0 means the end. On failure fills reason.
    virtual bool ReadAt(std::uint64_t position, char* buffer, std::size_t capacity, std::size_t& got,
                        std::string& reason) = 0;
};
