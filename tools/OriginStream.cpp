#include "OriginStream.h"

OriginStream::OriginStream(std::shared_ptr<ByteOrigin> origin) : std::istream(nullptr), _Buffer(std::move(origin))
{
    rdbuf(&_Buffer);
    // A failure reaches the reader with its reason instead of as a bare bad bit.
    exceptions(std::ios::badbit);
}

OriginStream::Buffer::int_type OriginStream::Buffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    std::string reason;
    if (!_Origin->CanRead(reason))
        throw OriginReadError(reason);
    std::size_t got = 0;
    if (!_Origin->ReadAt(_Position, _Bytes.data(), _Bytes.size(), got, reason))
        throw OriginReadError(reason);
    if (got == 0)
        return traits_type::eof();
    _Position += got;
    setg(_Bytes.data(), _Bytes.data(), _Bytes.data() + got);
    return traits_type::to_int_type(*gptr());
}
