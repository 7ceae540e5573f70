#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Counts how often each name occurs among the children of one parent, with copies of the names,
// and remembers the name counted last; and, for steps by namespace, how often in each namespace URI
// (numbered by NamespaceIds). A name keeps the URI it came with first; only a name that comes in a
// second URI among the same siblings, which is rare, has counts per URI beside its own. Clear keeps the memory, so an index reused parent after
// parent allocates nothing once it has seen its widest one. A few names are found by a scan that
// compares lengths and end units before any content; past kScanned names a hash index takes
// over, so that a parent of very many distinct child names costs one hash per child, not a scan.
class NameIndex
{
public:
    // Forgets every count, keeping the room the names took; while the names are few enough to scan,
    // were all counted again (in their order, when they were kept) and none came in a second URI,
    // they stay, uncounted, for the next parent's children.
    void Clear() noexcept;
    // Counts one more occurrence of name, in the namespace numbered uri, and returns the count of
    // name, whatever its namespace.
    std::uint32_t Add(std::u16string_view name, std::uint32_t uri);
    // Counts count occurrences of a name, in the namespace numbered uri, not counted yet.
    void AddNew(std::u16string_view name, std::uint32_t uri, std::uint32_t count);
    // The name counted last, the number of its URI that time, and the count of the name (empty, 0
    // and 0 before the first).
    std::u16string_view LastName() const noexcept;
    std::uint32_t LastURI() const noexcept { return _LastURI; }
    std::uint32_t LastCount() const noexcept;
    // The count of the name counted last in the URI it came with last.
    std::uint32_t LastCountInItsNamespace() const;
    // The number of names counted whose local name (after any prefix) is local, in the namespace
    // numbered uri, by a scan.
    std::uint32_t CountOfExpandedName(std::uint32_t uri, std::u16string_view local) const;

private:
    // The most names found by scanning.
    static constexpr std::size_t kScanned = 8;
    static constexpr std::uint32_t kNone = UINT32_MAX;

    struct Entry
    {
        std::size_t start;
        // Length and end units, compared before the content.
        std::uint64_t signature;
        // Set once the index holds the entry.
        std::size_t hash;
        std::uint32_t count;
        // The number of the URI the name came with first.
        std::uint32_t uri;
    };

    // Sets every count to 0; true when none was 0 already (every name was counted since the last Clear).
    bool ZeroCounts() noexcept;
    static std::uint64_t Signature(std::u16string_view name) noexcept;
    std::u16string_view NameOf(const Entry& entry) const noexcept;
    bool Matches(std::uint32_t entry, std::u16string_view name, std::uint64_t signature) const noexcept;
    // The entry of name, made when it is new: the one after the last, or by Scan or Look.
    std::uint32_t Find(std::u16string_view name, std::uint64_t signature);
    // The entry of name, made when it is new.
    std::uint32_t Scan(std::u16string_view name, std::uint64_t signature);
    // Forgets the entries not counted since the last Clear, moving the others to the front; their
    // numbers change, so only while no split count holds one.
    void DropUncounted() noexcept;
    std::uint32_t Look(std::u16string_view name, std::uint64_t signature);
    std::uint32_t Append(std::u16string_view name, std::uint64_t signature, std::size_t hash);
    // Counts one occurrence of entry's name in uri, not its first URI.
    void AddSplit(std::uint32_t entry, std::uint32_t uri);
    static std::uint64_t SplitKey(std::uint32_t entry, std::uint32_t uri) noexcept;
    // The count of entry's name in the namespace numbered uri.
    std::uint32_t CountIn(std::uint32_t entry, std::uint32_t uri) const;
    // Builds the index anew with room for twice the entries, keeping their hashes.
    void Reindex();
    void Place(std::uint32_t entry) noexcept;

    std::u16string _Units;
    std::vector<Entry> _Entries;
    // Open addressing, a power of two in size: entry + 1 in each used slot, 0 in a free one.
    // Empty while the entries are few enough to scan.
    std::vector<std::uint32_t> _Index;
    std::uint32_t _Last = kNone;
    std::uint32_t _LastURI = 0;
    // True while entries kept by Clear may be uncounted.
    bool _Uncounted = false;
    // True once kept names were let go since the last Clear.
    bool _Missed = false;
    // The parents still to start empty after kept names were let go.
    static constexpr std::uint32_t kMissPause = 32;
    std::uint32_t _Pause = 0;
    // The counts of names in URIs other than their first, by SplitKey, and their sums by entry.
    std::unordered_map<std::uint64_t, std::uint32_t> _Splits;
    std::unordered_map<std::uint32_t, std::uint32_t> _SplitTotals;
};
