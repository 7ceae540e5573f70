/*
 * Advances its own position by the bytes got, so a failed read moves nothing.
 */
#include "OriginReader.h"

bool OriginReader::Read(char* buffer, std::size_t capacity, std::size_t& got, std::string& reason)
{
    got = 0;
    if (!_Origin->CanRead(reason) || !_Origin->ReadAt(_Position, buffer, capacity, got, reason))
        return false;
    _Position += got;
    return true;
}
