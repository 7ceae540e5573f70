#include "paths/NameIndex.h"

#include <functional>

void NameIndex::Clear() noexcept
{
    _Last = kNone;
    _LastURI = 0;
    // Siblings of one parent are mostly named as those of the previous one at this level: while
    // every name held was counted again, a few names stay, uncounted, so that the next parent finds
    // them without copying them again. After a parent named otherwise, the next kMissPause parents
    // start empty: where siblings are named differently parent after parent, names are seldom kept.
    if (_Missed)
        _Pause = kMissPause;
    _Missed = false;
    const bool keep = _Index.empty() && _Splits.empty() && _Pause == 0 && ZeroCounts();
    _Pause -= _Pause > 0 ? 1 : 0;
    _Uncounted = keep && !_Entries.empty();
    if (keep)
        return;
    _Units.clear();
    _Entries.clear();
    _Index.clear();
    if (!_Splits.empty())
    {
        _Splits.clear();
        _SplitTotals.clear();
    }
}

bool NameIndex::ZeroCounts() noexcept
{
    bool allCounted = true;
    for (Entry& entry : _Entries)
    {
        allCounted = allCounted && entry.count != 0;
        entry.count = 0;
    }
    return allCounted;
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

inline bool NameIndex::Matches(std::uint32_t entry, std::u16string_view name, std::uint64_t signature) const noexcept
{
    return _Entries[entry].signature == signature && NameOf(_Entries[entry]) == name;
}

inline std::uint32_t NameIndex::Find(std::u16string_view name, std::uint64_t signature)
{
    // Siblings mostly come in the order the entries were first made in: the next one first
    // (kNone wraps round to the first entry).
    const std::uint32_t next = _Last + 1;
    if (next < _Entries.size() && Matches(next, name, signature))
        return next;
    // Names kept from an earlier parent that do not come in their order are let go, so that
    // they lengthen no scan.
    if (_Uncounted && _Splits.empty())
        DropUncounted();
    return _Index.empty() ? Scan(name, signature) : Look(name, signature);
}

std::uint32_t NameIndex::Add(std::u16string_view name, std::uint32_t uri)
{
    const std::uint64_t signature = Signature(name);
    // A run of siblings of one name, and each level of deep nesting, need no search.
    if (_Last == kNone || !Matches(_Last, name, signature))
    {
        _Last = Find(name, signature);
        if (_Entries[_Last].count == 0)
            _Entries[_Last].uri = uri;
    }
    _LastURI = uri;
    if (_Entries[_Last].uri != uri)
        AddSplit(_Last, uri);
    return ++_Entries[_Last].count;
}

void NameIndex::AddNew(std::u16string_view name, std::uint32_t uri, std::uint32_t count)
{
    _Last = Find(name, Signature(name));
    _Entries[_Last].count = count;
    _Entries[_Last].uri = uri;
    _LastURI = uri;
}

inline std::uint64_t NameIndex::SplitKey(std::uint32_t entry, std::uint32_t uri) noexcept
{
    return std::uint64_t(entry) << 32 | uri;
}

void NameIndex::AddSplit(std::uint32_t entry, std::uint32_t uri)
{
    ++_Splits[SplitKey(entry, uri)];
    ++_SplitTotals[entry];
}

std::uint32_t NameIndex::CountIn(std::uint32_t entry, std::uint32_t uri) const
{
    if (_Splits.empty())
        return _Entries[entry].uri == uri ? _Entries[entry].count : 0;
    // The first URI's count is what the others leave of the name's.
    if (_Entries[entry].uri == uri)
    {
        const auto others = _SplitTotals.find(entry);
        return _Entries[entry].count - (others == _SplitTotals.end() ? 0 : others->second);
    }
    const auto split = _Splits.find(SplitKey(entry, uri));
    return split == _Splits.end() ? 0 : split->second;
}

std::uint32_t NameIndex::LastCountInItsNamespace() const { return _Last == kNone ? 0 : CountIn(_Last, _LastURI); }

std::uint32_t NameIndex::CountOfExpandedName(std::uint32_t uri, std::u16string_view local) const
{
    std::uint32_t count = 0;
    for (std::uint32_t entry = 0; entry < _Entries.size(); ++entry)
    {
        const std::u16string_view name = NameOf(_Entries[entry]);
        const std::size_t colon = name.find(u':');
        if ((colon == std::u16string_view::npos ? name : name.substr(colon + 1)) == local)
            count += CountIn(entry, uri);
    }
    return count;
}

std::u16string_view NameIndex::LastName() const noexcept
{
    return _Last == kNone ? std::u16string_view() : NameOf(_Entries[_Last]);
}

std::uint32_t NameIndex::LastCount() const noexcept { return _Last == kNone ? 0 : _Entries[_Last].count; }

std::uint32_t NameIndex::Scan(std::u16string_view name, std::uint64_t signature)
{
    for (std::uint32_t entry = 0; entry < _Entries.size(); ++entry)
        if (Matches(entry, name, signature))
            return entry;
    const std::uint32_t added = Append(name, signature, 0);
    if (_Entries.size() > kScanned)
        Reindex();
    return added;
}

void NameIndex::DropUncounted() noexcept
{
    std::size_t kept = 0;
    std::size_t units = 0;
    for (const Entry& entry : _Entries)
    {
        if (entry.count == 0)
            continue;
        const std::size_t length = std::size_t(entry.signature >> 32);
        // Names only move towards the front, so the copy may overlap.
        std::char_traits<char16_t>::move(&_Units[units], _Units.data() + entry.start, length);
        _Entries[kept] = entry;
        _Entries[kept++].start = units;
        units += length;
    }
    _Entries.resize(kept);
    _Units.resize(units);
    _Uncounted = false;
    _Missed = true;
}

std::uint32_t NameIndex::Look(std::u16string_view name, std::uint64_t signature)
{
    const std::size_t hash = std::hash<std::u16string_view>()(name);
    const std::size_t mask = _Index.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask)
    {
        if (_Index[slot] == 0)
            break;
        if (Matches(_Index[slot] - 1, name, signature))
            return _Index[slot] - 1;
    }
    const std::uint32_t added = Append(name, signature, hash);
    if (2 * _Entries.size() > _Index.size())
        Reindex();
    else
        Place(added);
    return added;
}

std::uint32_t NameIndex::Append(std::u16string_view name, std::uint64_t signature, std::size_t hash)
{
    _Entries.push_back(Entry{_Units.size(), signature, hash, 0, 0});
    _Units.append(name);
    return static_cast<std::uint32_t>(_Entries.size() - 1);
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
