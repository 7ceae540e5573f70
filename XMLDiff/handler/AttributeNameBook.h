#pragma once

#include "sax/QELISAXAttributes.h"
#include "string/QELUnicodeString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The prefixes, as written, of the prefixed attributes of a document's start tags, which the canonical
// strings do not keep when names compare by namespace URI: {uri}local="value" does not say that it was
// written p:local. Kept only for comparisons that name every differing attribute; the recorder notes a
// start tag's attributes right after appending its record. Sixteen bytes per prefixed attribute, each
// distinct prefix kept once.
class AttributeNameBook
{
public:
    // Notes the prefixed attributes of the start tag recorded at a 1-based list position; positions
    // come in increasing order.
    void Note(std::int32_t position, QELISAXAttributes& attributes);
    // The qualified name of the attribute written {uri}local in the canonical string of the start
    // tag at position; empty when none was noted.
    std::string QualifiedName(std::int32_t position, std::u16string_view expandedName) const;

    // The key an attribute is noted by: a hash of its namespace URI and local name.
    static std::uint64_t KeyOf(std::u16string_view uri, std::u16string_view localName) noexcept;

private:
    struct Entry
    {
        std::int32_t position;
        std::uint32_t prefix;
        std::uint64_t key;
    };
    std::uint32_t PrefixIndex(std::u16string_view prefix);

    std::vector<Entry> _Entries;
    std::vector<std::u16string> _Prefixes;
    std::unordered_map<std::u16string, std::uint32_t> _PrefixIndices;
};
