#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// The top-level nodes of a piece of well-formed markup (an insert's), as Apply needs to know them: which
// are texts (that would join a text beside them) and where the start tags of elements are (where the
// namespace declarations the markup needs go).
struct MarkupNode
{
    enum class Kind
    {
        Text,
        Element,
        Other
    };
    Kind kind = Kind::Text;
    // Where the node begins in the markup.
    std::size_t begin = 0;
};

// The top-level nodes of markup in order; a CDATA section counts as text.
std::vector<MarkupNode> TopLevelNodes(std::string_view markup);
