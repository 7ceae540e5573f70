/*
 * Interns names, texts and short values in hash indexes, so that a repeated string is decoded once
 * and then found by its bytes. A lookup hashes the key with the table's seed, probes an index and,
 * on a miss, hands key and hash to an Add function that builds the entry. Entries keep their
 * addresses while an index grows, so callers may hold references until the index is cleared.
 * ForgetNames clears names and resolutions only, and no reference to either may be used after it.
 */
#include "sax/QELExpatNameTable.h"

#include "runtime/QELInlining.h"
#include "string/QELShortRuns.h"

#include <chrono>
#include <cstring>
#include <utility>

#include <sys/random.h>

// Lookups run once per tag and attribute: their small steps are inlined into them.

namespace
{
// Text of up to 16 bytes is shared, white space of up to 64, and no more than 8192 such values are
// stored.
constexpr std::size_t kShortValue = 16;
constexpr std::size_t kLongestIndentation = 64;
constexpr std::size_t kMostValues = 8192;

using QELShortRuns::Load;
using QELShortRuns::SameBytes;

// True when count bytes are all spaces.
bool AllSpaces(const char* bytes, std::size_t count) noexcept { return QELShortRuns::AllBytes(bytes, count, ' '); }

// The hash of a key, inlined where names and values are looked up.
QEL_ALWAYS_INLINE std::uint64_t HashKey(std::string_view key, std::uint64_t seed) noexcept
{
    // Eight bytes per step: names are short and looked up once per tag or attribute.
    using QELShortRuns::MixHash;
    const char* bytes = key.data();
    const std::size_t length = key.size();
    std::uint64_t hash = (length * QELShortRuns::kHashMultiplier) ^ seed;
    if (length < 8)
        hash = MixHash(hash, QELShortRuns::ShortWord(bytes, length));
    else
    {
        // For 11 bytes the loop reads bytes 0 to 7 and the last word bytes 3 to 10; for exactly 8
        // the loop does not run.
        for (std::size_t i = 0; i + 8 < length; i += 8)
            hash = MixHash(hash, Load<std::uint64_t>(bytes + i));
        // The last word ends at the last byte, overlapping the one before it.
        hash = MixHash(hash, Load<std::uint64_t>(bytes + length - 8));
    }
    // Folds the high half into the low one, because the indexes pick a slot from the low bits
    // alone.
    return hash ^ (hash >> 32);
}

// Random bytes from the system, or, should it have none to give, the clock mixed with an address.
std::uint64_t SystemSeed() noexcept
{
    std::uint64_t seed = 0;
    // GRND_NONBLOCK keeps this from waiting for the system's entropy; a failed or short read falls
    // through to the clock.
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed))
        return seed;
    const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (ticks * QELShortRuns::kHashMultiplier) ^ reinterpret_cast<std::uintptr_t>(&seed);
}

// A seed nobody can guess from the document, different for every table: the system's random
// bytes are asked for once per thread and stretched (splitmix64), since one system call per
// document shows on many small documents.
std::uint64_t NewHashSeed() noexcept
{
    thread_local std::uint64_t state = SystemSeed();
    // Advancing the state gives the next table on this thread another seed without a system call.
    state += 0x9E3779B97F4A7C15u;
    std::uint64_t seed = state;
    seed = (seed ^ (seed >> 30)) * 0xBF58476D1CE4E5B9u;
    seed = (seed ^ (seed >> 27)) * 0x94D049BB133111EBu;
    return seed ^ (seed >> 31);
}

bool IsWhiteSpace(std::string_view text)
{
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r')
            return false;
    return true;
}
} // namespace

template <class T>
QEL_ALWAYS_INLINE T* QELExpatNameTable::Index<T>::Find(std::string_view key, std::uint64_t hash) const noexcept
{
    if (_Slots.empty())
        return nullptr;
    // Works as a mask because the slot count is a power of two: 64 at first, then doubled.
    std::size_t mask = _Slots.size() - 1;
    // Ends without a bound because Add keeps at least half the slots empty, so each probe meets
    // either the key or an empty slot.
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = _Slots[i];
        if (slot.Entry == nullptr)
            return nullptr;
        if (slot.Hash == hash && slot.Key.size() == key.size() && SameBytes(slot.Key.data(), key.data(), key.size()))
            return slot.Entry;
    }
}

template <class T>
T& QELExpatNameTable::Index<T>::Add(std::string_view key, std::uint64_t hash, T value)
{
    // Keeps the index at most half full: 64 slots take 32 entries, and the 33rd (66 > 64) doubles
    // them first. An empty index gets its first slots here too.
    if (2 * (_Used + 1) > _Slots.size())
        Grow();
    // The caller's bytes may not outlive the call, so the slot refers to a copy. What can throw
    // comes before the slot is written, so a failure leaves no half-made entry to be found.
    const std::string_view stored = StoreKey(key);
    _LastKey = stored;
    T& entry = _Entries.emplace_back(std::move(value));
    std::size_t mask = _Slots.size() - 1;
    std::size_t i = static_cast<std::size_t>(hash) & mask;
    while (_Slots[i].Entry != nullptr)
        i = (i + 1) & mask;
    _Slots[i] = Slot{hash, &entry, stored};
    ++_Used;
    return entry;
}

template <class T>
std::string_view QELExpatNameTable::Index<T>::StoreKey(std::string_view key)
{
    constexpr std::size_t kKeyBlockBytes = 4096;
    if (key.size() > _KeyRoom)
    {
        // A key longer than a block gets one of exactly its size: 5000 bytes fill a 5000-byte
        // block and leave no room. What was left of the previous block stays unused.
        const std::size_t bytes = key.size() > kKeyBlockBytes ? key.size() : kKeyBlockBytes;
        std::unique_ptr<char[]> block(new char[bytes]);
        _KeyBlocks.push_back(std::move(block));
        _KeyNext = _KeyBlocks.back().get();
        _KeyRoom = bytes;
    }
    char* stored = _KeyNext;
    // An empty key may have a null data pointer, which memcpy must not be given.
    if (!key.empty())
        std::memcpy(stored, key.data(), key.size());
    _KeyNext += key.size();
    _KeyRoom -= key.size();
    return std::string_view(stored, key.size());
}

template <class T>
void QELExpatNameTable::Index<T>::Clear() noexcept
{
    // Swapping with a temporary frees the slots, where clear() would keep their capacity.
    std::vector<Slot>().swap(_Slots);
    _Used = 0;
    // Not swapped with a new deque: that allocates, and clearing must not fail.
    _Entries.clear();
    _KeyBlocks.clear();
    _KeyBlocks.shrink_to_fit();
    // Without this reset the next StoreKey would write into a freed block.
    _KeyNext = nullptr;
    _KeyRoom = 0;
    _LastKey = std::string_view();
}

template <class T>
void QELExpatNameTable::Index<T>::Grow()
{
    // Allocated before anything changes, so a failure leaves the index as it was.
    std::vector<Slot> old(_Slots.empty() ? 64 : 2 * _Slots.size());
    old.swap(_Slots);
    std::size_t mask = _Slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.Entry == nullptr)
            continue;
        std::size_t i = static_cast<std::size_t>(slot.Hash) & mask;
        while (_Slots[i].Entry != nullptr)
            i = (i + 1) & mask;
        // The stored hash, key and entry pointer are reused, so neither names nor entries are
        // touched.
        _Slots[i] = slot;
    }
}

QELExpatNameTable::QELExpatNameTable(bool namespaces) : _Namespaces(namespaces), _Seed(NewHashSeed()) {}

std::uint64_t QELExpatNameTable::Hash(std::string_view key) const noexcept { return HashKey(key, _Seed); }

void QELExpatNameTable::ForgetNames() noexcept
{
    // Both go together, since resolutions hold raw pointers to names.
    _Names.Clear();
    _Resolutions.Clear();
}

bool QELExpatNameTable::Crowded() const noexcept
{
    // The names are forgotten during a parse once there are kMostNames of them; the texts and
    // declaration names (targets, URIs, prefixes) are not, and would grow from document to document.
    constexpr std::size_t kMostKept = 4096;
    return _Names.Size() + _Texts.Size() + _DeclarationNames.Size() > kMostKept;
}

QEL_FLATTEN const QELExpatName& QELExpatNameTable::Name(std::string_view key)
{
    const std::uint64_t hash = HashKey(key, _Seed);
    if (QELExpatName* found = _Names.Find(key, hash))
        return *found;
    return AddName(key, hash);
}

QEL_NOINLINE const QELExpatName& QELExpatNameTable::AddName(std::string_view key, std::uint64_t hash)
{
    return _Names.Add(key, hash, Split(key));
}

QELExpatName QELExpatNameTable::Split(std::string_view key)
{
    QELExpatName name;
    std::size_t first = _Namespaces ? key.find(kSeparator) : std::string_view::npos;
    if (first == std::string_view::npos)
    {
        name.QName = QELUnicodeString(key.data(), key.size());
        // Without namespaces the local name stays empty and only the qualified name is set.
        if (_Namespaces)
            name.LocalName = name.QName;
        return name;
    }
    std::size_t second = key.find(kSeparator, first + 1);
    // For "urn:x\x01b\x01p" the separators are at 5 and 7, so local is the one byte at 6, "b".
    std::string_view local =
        key.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    // The prefix is left out, so p:b and q:b bound to the same URI get the same hash.
    name.ExpandedHash = HashKey(key.substr(0, second), _Seed);
    name.URI = Text(std::string(key.substr(0, first)).c_str());
    name.LocalName = QELUnicodeString(local.data(), local.size());
    if (second == std::string_view::npos)
    {
        name.QName = name.LocalName;
        return name;
    }
    // Puts the prefix back in front: "p" and "b" give "p:b".
    std::string qName(key.substr(second + 1));
    qName.append(1, ':').append(local);
    name.QName = QELUnicodeString(qName.data(), qName.size());
    return name;
}

QEL_FLATTEN QELExpatResolution& QELExpatNameTable::Resolution(std::string_view written)
{
    const std::uint64_t hash = HashKey(written, _Seed);
    if (QELExpatResolution* found = _Resolutions.Find(written, hash))
        return *found;
    return AddResolution(written, hash);
}

QEL_NOINLINE QELExpatResolution& QELExpatNameTable::AddResolution(std::string_view written, std::uint64_t hash)
{
    QELExpatResolution& added = _Resolutions.Add(written, hash, QELExpatResolution());
    // Written must refer to the index's own copy of the key, as the caller's buffer may be gone by
    // the next lookup.
    added.Written = _Resolutions.LastKey();
    return added;
}

const QELExpatName& QELExpatNameTable::DeclarationName(const char* prefix)
{
    // A null and an empty prefix share one entry, "xmlns"; the prefix "a" gives "xmlns:a".
    std::string_view key(prefix != nullptr ? prefix : "");
    std::uint64_t hash = Hash(key);
    if (QELExpatName* found = _DeclarationNames.Find(key, hash))
        return *found;
    QELExpatName name;
    name.LocalName = Text(key.data(), key.size());
    std::string qName = key.empty() ? "xmlns" : "xmlns:" + std::string(key);
    name.QName = QELUnicodeString(qName.data(), qName.size());
    return _DeclarationNames.Add(key, hash, std::move(name));
}

const QELUnicodeString& QELExpatNameTable::Text(const char* utf8)
{
    if (utf8 == nullptr)
        return _Empty;
    return Text(utf8, std::strlen(utf8));
}

const QELUnicodeString& QELExpatNameTable::Text(const char* utf8, std::size_t byteCount)
{
    if (byteCount == 0)
        return _Empty;
    std::string_view key(utf8, byteCount);
    std::uint64_t hash = Hash(key);
    if (QELUnicodeString* found = _Texts.Find(key, hash))
        return *found;
    return _Texts.Add(key, hash, QELUnicodeString(key.data(), key.size()));
}

QEL_FLATTEN const QELUnicodeString* QELExpatNameTable::SharedValue(const char* utf8, std::size_t byteCount)
{
    // The slot number is the count of spaces: a line break and four spaces are 5 bytes and use
    // slot 4.
    if (byteCount > 0 && byteCount <= kIndentations && utf8[0] == '\n' && AllSpaces(utf8 + 1, byteCount - 1))
    {
        const QELUnicodeString& indentation = _Indentations[byteCount - 1];
        // A stored indentation holds at least its line break, so an empty string means it has not
        // been met yet.
        return indentation.IsEmpty() ? AddIndentation(utf8, byteCount) : &indentation;
    }
    std::string_view key(utf8, byteCount);
    // Twenty tabs may be shared, twenty letters may not: beyond 16 bytes only white space
    // qualifies.
    bool shareable = byteCount <= kShortValue || (byteCount <= kLongestIndentation && IsWhiteSpace(key));
    if (!shareable || byteCount == 0)
        return nullptr;
    const std::uint64_t hash = HashKey(key, _Seed);
    if (QELUnicodeString* found = _Values.Find(key, hash))
        return found;
    return AddValue(key, hash);
}

QEL_NOINLINE const QELUnicodeString* QELExpatNameTable::AddIndentation(const char* utf8, std::size_t byteCount)
{
    QELUnicodeString& indentation = _Indentations[byteCount - 1];
    indentation = _ValueStrings.DecodeUtf8(utf8, byteCount);
    return &indentation;
}

QEL_NOINLINE const QELUnicodeString* QELExpatNameTable::AddValue(std::string_view key, std::uint64_t hash)
{
    // Once full, the table still finds the values it holds, but a new one gives null and the
    // caller must make its own string.
    if (_Values.Size() >= kMostValues)
        return nullptr;
    return &_Values.Add(key, hash, _ValueStrings.DecodeUtf8(key.data(), key.size()));
}
