#pragma once

#include "string/QELUnicodeString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Counts how often each name occurs among the children of one parent, each name with the namespace
// URI it stands for there, with copies of the names, and remembers the one counted last. Clear keeps
// the memory, so an index reused parent after parent allocates nothing once it has seen its widest
// one. A few names are found by a scan that compares lengths and end units before any content; past
// kScanned names a hash index takes over, so that a parent of very many distinct child names costs
// one hash per child, not a scan. A URI is held by reference, so the records that share it compare
// it as one pointer.
class NameIndex
{
public:
    // Forgets every name, keeping the room they took.
    void Clear() noexcept;
    // Counts one more occurrence of name in namespace uri and returns the count of name, whatever
    // its namespace.
    std::uint32_t Add(std::u16string_view name, const QELUnicodeString& uri);
    // Counts count occurrences of a name and URI not counted yet.
    void AddNew(std::u16string_view name, const QELUnicodeString& uri, std::uint32_t count);
    // The name counted last, its URI, and the count of that name (empty and 0 before the first).
    std::u16string_view LastName() const noexcept;
    const QELUnicodeString& LastURI() const noexcept;
    std::uint32_t LastCount() const noexcept;
    // The count of the name counted last in its own URI.
    std::uint32_t LastCountInItsNamespace() const noexcept { return _Last == kNone ? 0 : _Entries[_Last].count; }
    // The number of names counted with the local name local and the URI uri, by a scan.
    std::uint32_t CountOfExpandedName(std::u16string_view uri, std::u16string_view local) const;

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
        // True when another entry has the same name with another URI: the name's count is then
        // the sum of theirs.
        bool shared;
        QELUnicodeString uri;
    };

    static std::uint64_t Signature(std::u16string_view name) noexcept;
    std::u16string_view NameOf(const Entry& entry) const noexcept;
    bool SameName(std::uint32_t entry, std::u16string_view name, std::uint64_t signature) const noexcept;
    bool Matches(std::uint32_t entry, std::u16string_view name, std::uint64_t signature,
                 const QELUnicodeString& uri) const noexcept;
    // The count of the name of entry, whatever the URI.
    std::uint32_t CountOfName(std::uint32_t entry) const noexcept;
    // The entry of name and uri, made when it is new.
    std::uint32_t Scan(std::u16string_view name, std::uint64_t signature, const QELUnicodeString& uri);
    std::uint32_t Look(std::u16string_view name, std::uint64_t signature, const QELUnicodeString& uri);
    // A new entry; nameSeen when another entry has its name with another URI.
    std::uint32_t Append(std::u16string_view name, std::uint64_t signature, std::size_t hash,
                         const QELUnicodeString& uri, bool nameSeen);
    // Marks the entries of the name of entry as shared, when another has its name.
    void MarkShared(std::uint32_t entry) noexcept;
    // Builds the index anew with room for twice the entries, keeping their hashes.
    void Reindex();
    void Place(std::uint32_t entry) noexcept;

    std::u16string _Units;
    std::vector<Entry> _Entries;
    // Open addressing, a power of two in size: entry + 1 in each used slot, 0 in a free one.
    // Empty while the entries are few enough to scan.
    std::vector<std::uint32_t> _Index;
    std::uint32_t _Last = kNone;
};
