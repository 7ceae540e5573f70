#pragma once

#include "QELUnicodeString.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies count UTF-16 units from in to out (the ranges must not overlap). Names and
// values are short: whole words and an overlapping last word beat a call to memcpy.
inline void QELCopyUnits(QELUCChar* out, const QELUCChar* in, std::size_t count) noexcept
{
    if (count > 32)
    {
        std::memcpy(out, in, count * sizeof(QELUCChar));
        return;
    }
    if (count >= 4)
    {
        std::uint64_t word;
        for (std::size_t i = 0; i + 4 < count; i += 4)
        {
            std::memcpy(&word, in + i, sizeof word);
            std::memcpy(out + i, &word, sizeof word);
        }
        std::memcpy(&word, in + count - 4, sizeof word);
        std::memcpy(out + count - 4, &word, sizeof word);
        return;
    }
    if (count >= 2)
    {
        std::uint32_t first;
        std::uint32_t last;
        std::memcpy(&first, in, sizeof first);
        std::memcpy(&last, in + count - 2, sizeof last);
        std::memcpy(out, &first, sizeof first);
        std::memcpy(out + count - 2, &last, sizeof last);
        return;
    }
    if (count == 1)
        out[0] = in[0];
}
