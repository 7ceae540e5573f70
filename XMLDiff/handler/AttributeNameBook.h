#pragma once

#include "QELISAXAttributes.h"
#include "QELUnicodeString.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The qualified names, as written, of the prefixed attributes of a document's start tags, which the
// canonical strings do not keep when names compare by namespace URI: {uri}local="value" does not say
// that it was written p:local. Kept only for comparisons that name every differing attribute; the
// recorder notes a start tag's attributes right after appending its record.
class AttributeNameBook
{
public:
    // Notes the prefixed attributes of the start tag recorded at a 1-based list position.
    void Note(std::int32_t position, QELISAXAttributes& attributes);
    // The qualified name of the attribute written {uri}local in the canonical string of the start
    // tag at position; empty when none was noted.
    std::string QualifiedName(std::int32_t position, std::u16string_view expandedName) const;

private:
    struct Name
    {
        std::u16string expanded;
        std::string qualified;
    };
    std::unordered_map<std::int32_t, std::vector<Name>> _Names;
};
