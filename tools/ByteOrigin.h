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
    bool CanRead(std::string& reason) const;
    // Reads up to capacity bytes at position; got 0 means the end. On failure fills reason.
    virtual bool ReadAt(std::uint64_t position, char* buffer, std::size_t capacity, std::size_t& got,
                        std::string& reason) = 0;

protected:
    // Remembers why the bytes could not be opened (an errno value); CanRead then tells it.
    void SetOpenError(int error) noexcept { _OpenError = error; }
    // pread, retried after interruptions: a count, or -1 with errno.
    static long ReadFromFile(int descriptor, char* buffer, std::size_t capacity, std::uint64_t position) noexcept;

private:
    int _OpenError = 0;
};
