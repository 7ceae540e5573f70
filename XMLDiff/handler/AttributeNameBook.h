#pragma once

#include "events/WrittenPrefixes.h"
#include "sax/QELISAXAttributes.h"
#include "string/QELUnicodeString.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What the canonical strings of a document's start tags do not keep when names compare by namespace
// URI: the prefixes, as written, of the prefixed attributes ({uri}local="value" does not say that it
// was written p:local), and every prefix the document declares, with its URIs. Kept only for
// comparisons that name every differing attribute; the recorder notes a start tag's attributes right
// after appending its record. Sixteen bytes per prefixed attribute, each distinct prefix and URI kept
// once.
class AttributeNameBook
{
public:
    // Notes the prefixed attributes and declarations of the start tag recorded at a 1-based list
    // position; positions come in increasing order.
    void Note(std::int32_t position, QELISAXAttributes& attributes);
    // Notes the declarations of a start tag alone, for a document read only for them.
    void NoteDeclarations(QELISAXAttributes& attributes);
    // Notes the prefixes a start tag's record carries, at its position in a held list.
    void Note(std::int32_t position, const WrittenPrefixes& prefixes);
    // The prefixes of the prefixed attributes (declarations aside) of a start tag.
    static WrittenPrefixes PrefixesOf(QELISAXAttributes& attributes);
    // The qualified name of the attribute written {uri}local in the canonical string of the start
    // tag at position; empty when none was noted.
    std::string QualifiedName(std::int32_t position, std::u16string_view expandedName) const;
    // Calls declare(prefix, uri) for each distinct prefixed declaration of the document.
    template <typename Declare>
    void ForEachDeclaration(Declare&& declare) const
    {
        for (const std::uint64_t pair : _Declarations)
            declare(std::u16string_view(_Strings[pair >> 32]), std::u16string_view(_Strings[pair & 0xFFFFFFFFu]));
    }

    // The key an attribute is noted by: a hash of its namespace URI and local name.
    static std::uint64_t KeyOf(std::u16string_view uri, std::u16string_view localName) noexcept;

private:
    // Calls noted(written qualified name, view) for each attribute written with a prefix.
    template <typename Noted>
    static void ForEachPrefixed(QELISAXAttributes& attributes, Noted&& noted);

    struct Entry
    {
        std::int32_t position;
        std::uint32_t prefix;
        std::uint64_t key;
    };
    // The entries of the start tag at position.
    const Entry* FirstAt(std::int32_t position) const;
    std::uint32_t Intern(std::u16string_view text);
    void NoteDeclaration(std::u16string_view prefix, std::u16string_view uri);
    // Notes a prefixed attribute that declares a prefix; false for any other attribute.
    bool NotedAsDeclaration(std::u16string_view written, const QELSAXAttributeView& view);

    std::vector<Entry> _Entries;
    // Prefixes and URIs, each kept once; a deque, so that the views of _Indices stay valid.
    std::deque<std::u16string> _Strings;
    std::unordered_map<std::u16string_view, std::uint32_t> _Indices;
    // The strings interned last, tried before the index.
    static constexpr std::size_t kRecent = 4;
    std::uint32_t _Recent[kRecent] = {UINT32_MAX, UINT32_MAX, UINT32_MAX, UINT32_MAX};
    std::size_t _NextRecent = 0;
    // Pairs of string indices: prefix in the high half, URI in the low.
    std::unordered_set<std::uint64_t> _Declarations;
};
