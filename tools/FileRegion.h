#pragma once

#include "ByteOrigin.h"

#include <cstdint>
#include <string>

// The bytes of a regular file already open (standard input redirected from a file), from the
// offset where the descriptor stood, read in place by position: nothing is copied, so that any
// number of readers read it from its start and no temporary file is needed.
class FileRegion : public ByteOrigin
{
public:
    // The file open as descriptor (not closed), from start on.
    FileRegion(int descriptor, std::uint64_t start) noexcept : _Descriptor(descriptor), _Start(start) {}

    bool ReadAt(std::uint64_t position, char* buffer, std::size_t capacity, std::size_t& got,
                std::string& reason) override;

private:
    int _Descriptor;
    std::uint64_t _Start;
};
