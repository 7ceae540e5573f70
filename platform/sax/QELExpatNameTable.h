#pragma once

#include "string/QELUnicodeString.h"
#include "string/QELUnicodeStringArena.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The parts of an element or attribute name as reported to handlers.
struct QELExpatName
{
    QELUnicodeString URI;
    QELUnicodeString LocalName;
    QELUnicodeString QName;
    // A hash of URI and local name together: names whose hashes differ differ.
    std::uint64_t ExpandedHash = 0;
};

// A name as written, with the parts it was last resolved to: Scope is the reader's
// state of the name's prefix, Key the binding of that prefix the parts hold for.
struct QELExpatResolution
{
    const QELExpatName* Name = nullptr;
    const void* Scope = nullptr;
    const void* Key = nullptr;
    // The name's bytes as the table keeps them.
    std::string_view Written;
    // The element name written in the start tag that last came after a start tag of this
    // name: the next one is most often the same, and comparing it costs less than a lookup.
    QELExpatResolution* NextElement = nullptr;
};

// Interns the names and texts that expat hands over during a parse (and, kept by a thread,
// during the parses after it), so that each distinct name is decoded once and every report
// of it shares one string buffer.
class QELExpatNameTable
{
public:
    // The separator that expat puts between URI, local name and prefix.
    static constexpr char kSeparator = '\x01';

    // A table that splits names into URI, local name and prefix when namespaces is true.
    explicit QELExpatNameTable(bool namespaces);

    // The parts of an expat name: "uri\x01local\x01prefix", "uri\x01local" or "local"
    // with namespaces, the name as written without.
    const QELExpatName& Name(const char* expatName) { return Name(std::string_view(expatName)); }
    // The same for a name whose length is known.
    const QELExpatName& Name(std::string_view expatName);
    // The name of the attribute that declares prefix (null: the default namespace):
    // qualified name "xmlns" or "xmlns:prefix", local name the prefix, no URI.
    const QELExpatName& DeclarationName(const char* prefix);
    // The shared string for a NUL-terminated UTF-8 text (null gives the empty string).
    const QELUnicodeString& Text(const char* utf8);
    // The shared string for byteCount bytes of UTF-8.
    const QELUnicodeString& Text(const char* utf8, std::size_t byteCount);
    // The shared string for a short run of text or of indentation, which repeat all
    // over most documents, up to a fixed number of them; null for any other run.
    const QELUnicodeString* SharedValue(const char* utf8, std::size_t byteCount);
    // The resolution remembered for a name as written (empty when first seen), for the
    // reader that resolves namespaces itself.
    QELExpatResolution& Resolution(std::string_view written);
    // The table's seeded hash of key, for other indexes of the document's names.
    std::uint64_t Hash(std::string_view key) const noexcept;
    // The element and attribute names held, as written and as resolved.
    std::size_t NameCount() const noexcept { return _Names.Size() + _Resolutions.Size(); }
    // Forgets every name and resolution handed out (not the declaration names, texts and
    // values), so that a document of ever new names does not keep them all: the strings go
    // once the records that share them do.
    void ForgetNames() noexcept;
    // Whether names are split into URI, local name and prefix.
    bool SplitsNamespaces() const noexcept { return _Namespaces; }
    // Whether the table holds so many names and texts that a new one would serve better.
    bool Crowded() const noexcept;

private:
    // An open-addressing index from byte strings to entries of type T, kept in a deque
    // so that references stay valid as the index grows.
    template <class T>
    class Index
    {
    public:
        // The entry for key, or null.
        T* Find(std::string_view key, std::uint64_t hash) const noexcept;
        // Stores value under key (which must not be present yet) and returns it.
        T& Add(std::string_view key, std::uint64_t hash, T value);
        // The copy of the key added last.
        std::string_view LastKey() const noexcept { return _LastKey; }
        // The number of entries.
        std::size_t Size() const noexcept { return _Used; }
        // Removes every entry, giving their room back.
        void Clear() noexcept;

    private:
        struct Slot
        {
            std::uint64_t Hash = 0;
            T* Entry = nullptr;
            std::string_view Key;
        };
        void Grow();

        // A copy of key's bytes that lives as long as the index.
        std::string_view StoreKey(std::string_view key);

        std::vector<Slot> _Slots;
        std::size_t _Used = 0;
        // The keys' bytes, one after the other in blocks that never move.
        std::vector<std::unique_ptr<char[]>> _KeyBlocks;
        char* _KeyNext = nullptr;
        std::size_t _KeyRoom = 0;
        std::string_view _LastKey;
        std::deque<T> _Entries;
    };

    QELExpatName Split(std::string_view key);
    // Stores the indentation of byteCount bytes, met for the first time.
    const QELUnicodeString* AddIndentation(const char* utf8, std::size_t byteCount);
    // Stores a shared value seen for the first time, unless the table holds enough.
    const QELUnicodeString* AddValue(std::string_view key, std::uint64_t hash);
    // Splits and stores a name seen for the first time.
    const QELExpatName& AddName(std::string_view key, std::uint64_t hash);
    // Stores an empty resolution for a name as written seen for the first time.
    QELExpatResolution& AddResolution(std::string_view written, std::uint64_t hash);

    bool _Namespaces;
    // Mixed into every hash, different for every table, so that a document cannot be made
    // of names that all fall on one slot.
    std::uint64_t _Seed;
    Index<QELExpatName> _Names;
    Index<QELExpatName> _DeclarationNames;
    Index<QELExpatResolution> _Resolutions;
    Index<QELUnicodeString> _Texts;
    Index<QELUnicodeString> _Values;
    // Where the shared values are decoded: apart from the parse's other texts, which go as the
    // document is read, so that the values, kept for the whole parse, hold no chunk of theirs.
    QELUnicodeStringArena _ValueStrings;
    // The shared strings of a line break followed by n spaces, by n: the indentation of
    // most documents, found without hashing.
    static constexpr std::size_t kIndentations = 64;
    std::array<QELUnicodeString, kIndentations> _Indentations;
    QELUnicodeString _Empty;
};
