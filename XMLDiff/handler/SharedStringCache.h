#pragma once

#include "QELUnicodeString.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

// Makes equal strings share one buffer: the string joined from some pieces is looked
// up among the strings made before, and a new one is made only when none matches.
// It remembers a fixed number of strings, each in the slot its content hashes to, so
// a newcomer pushes out the one it collides with; long strings are never kept. The
// table is small on purpose: what repeats often stays in it and in the processor's
// caches, and a large table costs more in cache misses than it saves in memory.
class SharedStringCache
{
public:
    // The number of slots.
    static constexpr std::size_t kSlots = std::size_t(1) << 10;
    // The longest string kept, in code units.
    static constexpr std::size_t kLongestKept = 64;

    SharedStringCache();
    ~SharedStringCache();
    SharedStringCache(const SharedStringCache&) = delete;
    SharedStringCache& operator=(const SharedStringCache&) = delete;

    // The pieces joined: a string equal to them that the cache holds, or a new one,
    // which the cache then holds unless it is longer than kLongestKept.
    QELUnicodeString Join(std::initializer_list<QELUnicodeStringPiece> pieces);

private:
    // Copies the pieces into the scratch buffer; their length, or kLongestKept + 1 when longer.
    std::size_t Gather(std::initializer_list<QELUnicodeStringPiece> pieces) noexcept;
    std::uint64_t HashScratch(std::size_t length) const noexcept;

    // One remembered string with the hash of its content, so that most misses need
    // not read the string itself.
    struct Slot
    {
        QELUnicodeString Text;
        std::uint64_t Hash = 0;
    };

    std::unique_ptr<Slot[]> _Slots;
    // The string being looked up, zero-padded to whole words.
    QELUCChar _Scratch[kLongestKept + 4];
};
