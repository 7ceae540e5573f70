#pragma once

#include "string/QELUnicodeString.h"

#include <cstddef>
#include <cstdint>

// Where the copier and the releaser keep a string's counts: sets of kWays by its buffer's
// address, so that two often used strings whose addresses fall in one set do not drive each
// other out. Both place a buffer alike, so that a copy and its drop meet the same set.
struct QELBufferSets
{
    static constexpr unsigned kSetBits = 8;
    static constexpr std::size_t kSets = std::size_t(1) << kSetBits;
    static constexpr int kWays = 2;

    // The set a buffer's counts are kept in.
    static std::size_t SetOf(const QELUnicodeString::Buffer* buffer) noexcept
    {
        const std::uint64_t bits = reinterpret_cast<std::uintptr_t>(buffer) >> 3;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits));
    }
};
