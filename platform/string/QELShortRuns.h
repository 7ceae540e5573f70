#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Kernels for the short runs of bytes and UTF-16 code units that names, values and
// indentation are made of. For such runs, whole words with an overlapping last word
// beat a call to memcpy or memcmp: a run of n units takes about n / 4 steps and no
// branch on the unit count beyond the first.
namespace QELShortRuns
{
// The odd multiplier of the hashes and address scramblers: 2^64 divided by the golden
// ratio, which spreads consecutive keys over the whole word.
constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15ull;

// One step of the hashes: mixes word into hash.
inline std::uint64_t MixHash(std::uint64_t hash, std::uint64_t word) noexcept
{
    hash = (hash ^ word) * kHashMultiplier;
    return hash ^ (hash >> 29);
}

// The top bits of value times the multiplier: an index of bits bits (1 to 63).
inline std::size_t Scramble(std::uint64_t value, unsigned bits) noexcept
{
    return static_cast<std::size_t>((value * kHashMultiplier) >> (64 - bits));
}

// A word read from any address.
template <class Word>
inline Word Load(const void* at) noexcept
{
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// A word written to any address.
template <class Word>
inline void Store(void* at, Word word) noexcept
{
    std::memcpy(at, &word, sizeof word);
}

// The bytes of a run shorter than a word, as one word that tells any two runs of that
// length apart: two overlapping four-byte reads, or three single bytes.
inline std::uint64_t ShortWord(const char* bytes, std::size_t count) noexcept
{
    if (count >= 4)
        return Load<std::uint32_t>(bytes) | (std::uint64_t(Load<std::uint32_t>(bytes + count - 4)) << 32);
    if (count == 0)
        return 0;
    const auto byte = [bytes](std::size_t i) { return std::uint64_t(static_cast<unsigned char>(bytes[i])); };
    return byte(0) | (byte(count / 2) << 8) | (byte(count - 1) << 16);
}

// True when two runs of length bytes hold the same bytes.
inline bool SameBytes(const char* a, const char* b, std::size_t length) noexcept
{
    if (length < 8)
        return ShortWord(a, length) == ShortWord(b, length);
    for (std::size_t i = 0; i + 8 < length; i += 8)
    {
        if (Load<std::uint64_t>(a + i) != Load<std::uint64_t>(b + i))
            return false;
    }
    // The last word ends at the last byte, overlapping the one before it.
    return Load<std::uint64_t>(a + length - 8) == Load<std::uint64_t>(b + length - 8);
}

// True when all count bytes are byte.
inline bool AllBytes(const char* bytes, std::size_t count, unsigned char byte) noexcept
{
    const std::uint64_t word = 0x0101010101010101ull * byte;
    if (count < 8)
    {
        if (count >= 4)
            return Load<std::uint32_t>(bytes) == std::uint32_t(word) &&
                   Load<std::uint32_t>(bytes + count - 4) == std::uint32_t(word);
        for (std::size_t i = 0; i < count; ++i)
        {
            if (static_cast<unsigned char>(bytes[i]) != byte)
                return false;
        }
        return true;
    }
    for (std::size_t i = 0; i + 8 < count; i += 8)
    {
        if (Load<std::uint64_t>(bytes + i) != word)
            return false;
    }
    return Load<std::uint64_t>(bytes + count - 8) == word;
}

// Copies count bytes, at most 16 (the ranges must not overlap).
inline void CopyShortBytes(char* out, const char* in, std::size_t count) noexcept
{
    if (count >= 8)
    {
        Store(out, Load<std::uint64_t>(in));
        Store(out + count - 8, Load<std::uint64_t>(in + count - 8));
    }
    else if (count >= 4)
    {
        Store(out, Load<std::uint32_t>(in));
        Store(out + count - 4, Load<std::uint32_t>(in + count - 4));
    }
    else if (count > 0)
    {
        out[0] = in[0];
        out[count / 2] = in[count / 2];
        out[count - 1] = in[count - 1];
    }
}

// Copies count UTF-16 units (the ranges must not overlap): eight units at a time up to
// 64, four or two with an overlapping last word below eight, memcpy beyond.
inline void CopyUnits(char16_t* out, const char16_t* in, std::size_t count) noexcept
{
    if (count > 64)
    {
        std::memcpy(out, in, count * sizeof(char16_t));
        return;
    }
    if (count >= 8)
    {
        for (std::size_t at = 0; at + 8 < count; at += 8)
            std::memcpy(out + at, in + at, 16);
        std::memcpy(out + count - 8, in + count - 8, 16);
        return;
    }
    if (count >= 4)
    {
        Store(out, Load<std::uint64_t>(in));
        Store(out + count - 4, Load<std::uint64_t>(in + count - 4));
        return;
    }
    if (count >= 2)
    {
        const std::uint32_t first = Load<std::uint32_t>(in);
        const std::uint32_t last = Load<std::uint32_t>(in + count - 2);
        Store(out, first);
        Store(out + count - 2, last);
        return;
    }
    if (count == 1)
        out[0] = in[0];
}

// Code unit order of two runs, a proper prefix first: negative, zero or positive.
inline int CompareUnits(const char16_t* left, std::size_t leftLength, const char16_t* right,
                        std::size_t rightLength) noexcept
{
    const std::size_t common = leftLength < rightLength ? leftLength : rightLength;
    std::size_t at = 0;
    // Runs that are compared often begin alike (a namespace, a prefix): four units at a time first.
    while (at + 4 <= common && Load<std::uint64_t>(left + at) == Load<std::uint64_t>(right + at))
        at += 4;
    for (; at < common; ++at)
    {
        if (left[at] != right[at])
            return left[at] < right[at] ? -1 : 1;
    }
    return leftLength == rightLength ? 0 : (leftLength < rightLength ? -1 : 1);
}
} // namespace QELShortRuns
