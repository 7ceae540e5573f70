#pragma once

#include <cstdint>

// A 128-bit identifier of an interface or a class.
struct QELGuid
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};

// True when both identifiers hold the same 128 bits.
inline bool operator==(const QELGuid& a, const QELGuid& b) noexcept
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}

// True when the identifiers differ.
inline bool operator!=(const QELGuid& a, const QELGuid& b) noexcept { return !(a == b); }

// Identifies an interface.
using IID = QELGuid;
// Identifies a class or an implementation.
using CLSID = QELGuid;
