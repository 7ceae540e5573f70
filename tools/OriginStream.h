#pragma once

#include "ByteOrigin.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

// Why an origin could not be read, as thrown out of an OriginStream's reads: the comparison
// tells what() as the reason.
class OriginReadError : public std::runtime_error
{
public:
    explicit OriginReadError(const std::string& reason) : std::runtime_error(reason) {}
};

// The bytes of an origin from its first byte, as a standard stream; a read failure throws
// OriginReadError with the origin's reason.
class OriginStream : public std::istream
{
public:
    explicit OriginStream(std::shared_ptr<ByteOrigin> origin);

private:
    class Buffer : public std::streambuf
    {
    public:
        explicit Buffer(std::shared_ptr<ByteOrigin> origin) : _Origin(std::move(origin)), _Bytes(64 * 1024) {}

    protected:
        int_type underflow() override;

    private:
        std::shared_ptr<ByteOrigin> _Origin;
        std::vector<char> _Bytes;
        std::uint64_t _Position = 0;
    };

    Buffer _Buffer;
};
