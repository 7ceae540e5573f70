#pragma once

#include <string>
#include <string_view>
#include <vector>

// What identifies a child of an unordered element: one part or several joined by '+', each either
// an attribute (@id) or a child element whose text is the value (artifactId). Children that lack a
// part have no key and pair as unkeyed children do.
struct UnorderedKey
{
    struct Part
    {
        // True for an attribute, false for a child element.
        bool attribute = false;
        // The attribute's or the child element's name, as written.
        std::u16string name;
    };

    std::vector<Part> parts;

    // True when no key is given: children pair by equal content.
    bool Empty() const noexcept { return parts.empty(); }

    // Reads a key as written after '=' in PATTERN=KEY (empty text: no key); false with why.
    static bool Parse(std::string_view text, UnorderedKey& key, std::string& why);
};
