#pragma once

#include "rules/NameTest.h"

#include <string>
#include <string_view>
#include <vector>

class NamespaceBindings;

// What pairs the children of an unordered element when their order does not count: one part or
// several joined by '+', each an attribute of theirs (@id) or a child element of theirs whose text is
// the value (artifactId). Children that lack a part have no key and pair as unkeyed children do.
// No key pairs them by equal content.
class UnorderedKey
{
public:
    // One part: '@' and a name test for an attribute, the name test alone for a child element
    // (p:id, {uri}id, *:id).
    class Part
    {
    public:
        bool IsAttribute() const noexcept { return _Attribute; }
        // True when an attribute (for an attribute part) or a child element is the part's.
        bool Selects(const PatternName& name) const noexcept;

    private:
        friend class UnorderedKey;
        bool _Attribute = false;
        NameTest _Name;
    };

    // Reads a key as written after PATTERN=; empty text is no key. False with why set when the
    // text is no key.
    static bool Parse(std::string_view written, UnorderedKey& key, std::string& why);

    bool Empty() const noexcept { return _Parts.empty(); }
    const std::vector<Part>& Parts() const noexcept { return _Parts; }
    // As Pattern::Bind, for every part.
    bool Bind(const NamespaceBindings& bindings, std::string& error);

private:
    static bool ParsePart(std::string_view written, Part& part, std::string& why);

    std::vector<Part> _Parts;
};
