/*
 * Joins string pieces in a fixed scratch buffer, hashes the result and looks in the one slot that
 * hash selects, so a repeated string costs a comparison, not a new string. Join drives the steps
 * in order: Gather fills and pads the scratch, HashScratch reads it, and the slot is then reused
 * or overwritten. Scratch and slots are unguarded members, so one cache serves one thread at a
 * time.
 */
#include "SharedStringCache.h"

#include <cstring>
#include <new>

namespace
{
constexpr std::size_t kUnitsPerWord = sizeof(std::uint64_t) / sizeof(QELUCChar);

std::uint64_t Word(const QELUCChar* units) noexcept
{
    // Copied because units need not be aligned for a 64-bit read.
    std::uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return word;
}

// True when the first count units of a and b are the same.
bool SameUnits(const QELUCChar* a, const QELUCChar* b, std::size_t count) noexcept
{
    std::size_t i = 0;
    for (; i + kUnitsPerWord <= count; i += kUnitsPerWord)
    {
        if (Word(a + i) != Word(b + i))
            return false;
    }
    for (; i < count; ++i)
    {
        if (a[i] != b[i])
            return false;
    }
    return true;
}
} // namespace

// Without memory for the slots the cache only joins.
SharedStringCache::SharedStringCache() : _Slots(new (std::nothrow) Slot[kSlots]) {}

SharedStringCache::~SharedStringCache() = default;

std::size_t SharedStringCache::Gather(std::initializer_list<QELUnicodeStringPiece> pieces) noexcept
{
    std::size_t length = 0;
    for (const QELUnicodeStringPiece& piece : pieces)
    {
        const std::size_t count = piece.Count();
        // The length so far never exceeds kLongestKept, so the subtraction cannot wrap: after 60
        // units, a piece of 5 exceeds the 4 left and 65 is returned.
        if (count > kLongestKept - length)
            return kLongestKept + 1;
        const QELUCChar* units = piece.Units();
        QELUCChar* out = _Scratch + length;
        // Pieces are short: whole words, then single units, beat a call to memcpy.
        std::size_t i = 0;
        for (; i + kUnitsPerWord <= count; i += kUnitsPerWord)
            std::memcpy(out + i, units + i, sizeof(std::uint64_t));
        for (; i < count; ++i)
            out[i] = units[i];
        length += count;
    }
    // Zeros up to a whole word, so that hashing reads whole words only.
    for (std::size_t i = length; i % kUnitsPerWord != 0; ++i)
        _Scratch[i] = 0;
    return length;
}

std::uint64_t SharedStringCache::HashScratch(std::size_t length) const noexcept
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    // Seeding with the length separates strings that differ only in trailing zero units, which the
    // padding would make alike.
    std::uint64_t hash = length * kMultiplier;
    for (std::size_t i = 0; i < length; i += kUnitsPerWord)
    {
        hash = (hash ^ Word(_Scratch + i)) * kMultiplier;
        hash ^= hash >> 29;
    }
    return hash ^ (hash >> 32);
}

QELUnicodeString SharedStringCache::Join(std::initializer_list<QELUnicodeStringPiece> pieces)
{
    if (_Slots == nullptr)
        return QELUnicodeString::Concat(pieces);
    const std::size_t length = Gather(pieces);
    if (length > kLongestKept)
        return QELUnicodeString::Concat(pieces);
    if (length == 0)
        return QELUnicodeString();
    const std::uint64_t hash = HashScratch(length);
    // The mask needs kSlots to be a power of two; with 1024 slots it keeps the low 10 bits.
    Slot& slot = _Slots[hash & (kSlots - 1)];
    // An unfilled slot has hash 0 and empty text, so the length test rejects it even for a hash of
    // 0.
    if (slot.Hash != hash || static_cast<std::size_t>(slot.Text.GetLengthInChar()) != length ||
        !SameUnits(slot.Text.ConvertToUCChar(), _Scratch, length))
    {
        slot.Text = QELUnicodeString(_Scratch, length);
        slot.Hash = hash;
    }
    return slot.Text;
}
