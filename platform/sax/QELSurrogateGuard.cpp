/*
 * Scans a document's bytes in place, one chunk per call, and spoils lone surrogates before the
 * parser reads them. The first call with two bytes settles the byte order, which later calls keep.
 * Scanning starts at offset 0 each time, so held-back bytes must lead the next chunk to keep units
 * aligned.
 */
#include "sax/QELSurrogateGuard.h"

namespace
{
bool IsHigh(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// U+FFFF reads the same in both byte orders.
void MarkNotACharacter(unsigned char* unit)
{
    unit[0] = 0xFF;
    unit[1] = 0xFF;
}
} // namespace

void QELSurrogateGuard::Decide(const unsigned char* bytes, std::size_t count, bool last)
{
    if (count < 2)
    {
        if (last)
            _Order = Order::NotUtf16;
        return;
    }
    // 3C 00 gives little endian, 00 3C big endian and 3C 3F neither; 00 00 falls to big endian.
    if ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] != 0 && bytes[1] == 0))
        _Order = Order::LittleEndian;
    else if ((bytes[0] == 0xFE && bytes[1] == 0xFF) || bytes[0] == 0)
        _Order = Order::BigEndian;
    else
        _Order = Order::NotUtf16;
}

unsigned QELSurrogateGuard::Unit(const unsigned char* bytes) const noexcept
{
    return _Order == Order::LittleEndian ? bytes[0] | bytes[1] << 8 : bytes[0] << 8 | bytes[1];
}

std::size_t QELSurrogateGuard::Check(unsigned char* bytes, std::size_t count, bool last)
{
    if (_Order == Order::Unknown)
        Decide(bytes, count, last);
    if (_Order == Order::Unknown)
        return last ? count : 0;
    if (_Order == Order::NotUtf16)
        return count;
    std::size_t offset = 0;
    for (; offset + 2 <= count; offset += 2)
    {
        unsigned unit = Unit(bytes + offset);
        if (IsLow(unit))
            MarkNotACharacter(bytes + offset);
        else if (IsHigh(unit))
        {
            if (offset + 4 > count)
            {
                if (!last)
                    return offset;
                MarkNotACharacter(bytes + offset);
                continue;
            }
            // After a failed pairing only the high unit is marked, and the loop judges the next
            // unit afresh: D800 D800 DC00 loses just its first unit.
            if (IsLow(Unit(bytes + offset + 2)))
                offset += 2;
            else
                MarkNotACharacter(bytes + offset);
        }
    }
    return last ? count : offset;
}
