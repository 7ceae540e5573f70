#include "paths/NameIndex.h"

#include <functional>

void NameIndex::Clear() noexcept
{
    _Units.clear();
    _Entries.clear();
    _Index.clear();
    _Last = kNone;
}

inline std::uint64_t NameIndex::Signature(std::u16string_view name) noexcept
{
    if (name.empty())
        return 0;
    return std::uint64_t(name.size()) << 32 | std::uint64_t(name.front()) << 16 | name.back();
}

inline std::u16string_view NameIndex::NameOf(const Entry& entry) const noexcept
{
    return std::u16string_view(_Units.data() + entry.start, std::size_t(entry.signature >> 32));
}

inline bool NameIndex::SameName(std::uint32_t entry, std::u16string_view name, std::uint64_t signature) const noexcept
{
    return _Entries[entry].signature == signature && NameOf(_Entries[entry]) == name;
}

inline bool NameIndex::Matches(std::uint32_t entry, std::u16string_view name, std::uint64_t signature,
                               const QELUnicodeString& uri) const noexcept
{
    return SameName(entry, name, signature) && _Entries[entry].uri == uri;
}

std::uint32_t NameIndex::CountOfName(std::uint32_t entry) const noexcept
{
    if (!_Entries[entry].shared)
        return _Entries[entry].count;
    const std::u16string_view name = NameOf(_Entries[entry]);
    std::uint32_t count = 0;
    for (const Entry& other : _Entries)
        if (other.signature == _Entries[entry].signature && NameOf(other) == name)
            count += other.count;
    return count;
}

std::uint32_t NameIndex::Add(std::u16string_view name, const QELUnicodeString& uri)
{
    const std::uint64_t signature = Signature(name);
    // A run of siblings of one name, and each level of deep nesting, need no search.
    if (_Last == kNone || !Matches(_Last, name, signature, uri))
        _Last = _Index.empty() ? Scan(name, signature, uri) : Look(name, signature, uri);
    ++_Entries[_Last].count;
    return CountOfName(_Last);
}

void NameIndex::AddNew(std::u16string_view name, const QELUnicodeString& uri, std::uint32_t count)
{
    _Last = Scan(name, Signature(name), uri);
    _Entries[_Last].count = count;
}

std::u16string_view NameIndex::LastName() const noexcept
{
    return _Last == kNone ? std::u16string_view() : NameOf(_Entries[_Last]);
}

const QELUnicodeString& NameIndex::LastURI() const noexcept
{
    static const QELUnicodeString kNoURI;
    return _Last == kNone ? kNoURI : _Entries[_Last].uri;
}

std::uint32_t NameIndex::LastCount() const noexcept { return _Last == kNone ? 0 : CountOfName(_Last); }

std::uint32_t NameIndex::CountOfExpandedName(std::u16string_view uri, std::u16string_view local) const
{
    std::uint32_t count = 0;
    for (const Entry& entry : _Entries)
    {
        const std::u16string_view name = NameOf(entry);
        const std::size_t colon = name.find(u':');
        const std::u16string_view entryLocal = colon == std::u16string_view::npos ? name : name.substr(colon + 1);
        const std::u16string_view entryURI(entry.uri.ConvertToUCChar(),
                                           static_cast<std::size_t>(entry.uri.GetLengthInChar()));
        if (entryLocal == local && entryURI == uri)
            count += entry.count;
    }
    return count;
}

void NameIndex::MarkShared(std::uint32_t added) noexcept
{
    const std::u16string_view name = NameOf(_Entries[added]);
    for (std::uint32_t entry = 0; entry + 1 < _Entries.size(); ++entry)
        if (SameName(entry, name, _Entries[added].signature))
            _Entries[entry].shared = _Entries[added].shared = true;
}

std::uint32_t NameIndex::Scan(std::u16string_view name, std::uint64_t signature, const QELUnicodeString& uri)
{
    bool nameSeen = false;
    for (std::uint32_t entry = 0; entry < _Entries.size(); ++entry)
        if (SameName(entry, name, signature))
        {
            if (_Entries[entry].uri == uri)
                return entry;
            nameSeen = true;
        }
    const std::uint32_t added = Append(name, signature, 0, uri, nameSeen);
    if (_Entries.size() > kScanned)
        Reindex();
    return added;
}

std::uint32_t NameIndex::Look(std::u16string_view name, std::uint64_t signature, const QELUnicodeString& uri)
{
    const std::size_t hash = std::hash<std::u16string_view>()(name);
    const std::size_t mask = _Index.size() - 1;
    bool nameSeen = false;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask)
    {
        if (_Index[slot] == 0)
            break;
        if (SameName(_Index[slot] - 1, name, signature))
        {
            if (_Entries[_Index[slot] - 1].uri == uri)
                return _Index[slot] - 1;
            nameSeen = true;
        }
    }
    const std::uint32_t added = Append(name, signature, hash, uri, nameSeen);
    if (2 * _Entries.size() > _Index.size())
        Reindex();
    else
        Place(added);
    return added;
}

std::uint32_t NameIndex::Append(std::u16string_view name, std::uint64_t signature, std::size_t hash,
                                const QELUnicodeString& uri, bool nameSeen)
{
    _Entries.push_back(Entry{_Units.size(), signature, hash, 0, false, uri});
    _Units.append(name);
    const auto added = static_cast<std::uint32_t>(_Entries.size() - 1);
    // A name in a second namespace among the siblings: rare, so a scan.
    if (nameSeen)
        MarkShared(added);
    return added;
}

void NameIndex::Reindex()
{
    // Entries first scanned have no hash yet.
    if (_Index.empty())
        for (Entry& entry : _Entries)
            entry.hash = std::hash<std::u16string_view>()(NameOf(entry));
    std::size_t size = 4 * kScanned;
    while (size < 4 * _Entries.size())
        size *= 2;
    _Index.assign(size, 0);
    for (std::uint32_t entry = 0; entry < _Entries.size(); ++entry)
        Place(entry);
}

void NameIndex::Place(std::uint32_t entry) noexcept
{
    const std::size_t mask = _Index.size() - 1;
    std::size_t slot = _Entries[entry].hash & mask;
    while (_Index[slot] != 0)
        slot = (slot + 1) & mask;
    _Index[slot] = entry + 1;
}
