/*
 * Compares two texts that may be cut into pieces at different places, without joining them.
 */
#pragma once

#include "cursor/EventCursor.h"

#include <cstddef>
#include <cstring>

// True when two sequences of pieces, each taken as one text, hold the same units.
inline bool SameUnits(EventCursor::Pieces pieces1, EventCursor::Pieces pieces2)
{
    const QELUCChar* units1 = nullptr;
    const QELUCChar* units2 = nullptr;
    int left1 = 0;
    int left2 = 0;
    for (;;)
    {
        // Empty pieces are passed over, so a length still at 0 afterwards means that side is
        // exhausted.
        while (left1 == 0 && pieces1.Take(units1, left1))
        {
        }
        while (left2 == 0 && pieces2.Take(units2, left2))
        {
        }
        if (left1 == 0 || left2 == 0)
            return left1 == 0 && left2 == 0;
        // For "ab","c" against "a","bc" the steps compare 1, 1 and 1 units.
        const int count = left1 < left2 ? left1 : left2;
        if (std::memcmp(units1, units2, std::size_t(count) * sizeof(QELUCChar)) != 0)
            return false;
        units1 += count;
        units2 += count;
        left1 -= count;
        left2 -= count;
    }
}
