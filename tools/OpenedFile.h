#pragma once

#include "ByteOrigin.h"

#include <cstdint>
#include <string>

// A file the tool opens itself, by the bytes of its name (which the reader's paths cannot carry
// when they are not UTF-8), and reads by position, so that each parse starts at the first byte.
class OpenedFile : public ByteOrigin
{
public:
    // Opens path for reading; a failure (a directory too) is kept and told by CanRead.
    explicit OpenedFile(const std::string& path) noexcept;
    ~OpenedFile() override;

    // Reads up to capacity bytes at position.
    bool ReadAt(std::uint64_t position, char* buffer, std::size_t capacity, std::size_t& got,
                std::string& reason) override;

private:
    int _Descriptor = -1;
};
