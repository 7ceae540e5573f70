#pragma once

#include "placeholders/TextJoins.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Finds the parts of markup in a document's bytes (UTF-8 or ASCII), from a place a parser reported:
// where a line and column fall, where a start tag ends, an attribute's quoted value, the end of an
// element's content. Used on documents already read as well-formed, so it trusts their shape; npos
// means "not found".
class MarkupScanner
{
public:
    // joins tells where a text ends: at which marks.
    MarkupScanner(std::string_view text, TextJoins joins);

    static constexpr std::size_t npos = std::string_view::npos;

    // The byte offset of a 1-based line and column counted in characters.
    std::size_t OffsetOf(std::uint32_t line, std::uint32_t column) const;
    // The end of the text that starts at from (in a CDATA section or not): its last character's
    // section end, or the next '<' that opens no comment or CDATA section that joins texts.
    std::size_t TextEnd(std::size_t from) const;
    // The start of the markup that writes the text a parser placed at from: a CDATA section's
    // opening when the text starts in one and goes on past it.
    std::size_t TextStart(std::size_t from) const;
    // True when the text at at is read from a CDATA section.
    bool InsideCData(std::size_t at) const;
    // For the start tag at tag ('<'), the offset just past its '>'; empty tells whether it ends in "/>".
    std::size_t StartTagEnd(std::size_t tag, bool& empty) const;
    // The qualified name of the start tag at tag.
    std::string_view TagName(std::size_t tag) const;
    // The quoted value (quotes included) of the attribute named name in the start tag at tag.
    bool AttributeValue(std::size_t tag, std::string_view name, std::size_t& from, std::size_t& to) const;
    // The offset of the end tag that closes the element whose content starts at content.
    std::size_t ContentEnd(std::size_t content) const;

private:
    // The offset past a comment, CDATA section, processing instruction or declaration at at.
    std::size_t SkipSpecial(std::size_t at) const;

    std::string_view _Text;
    TextJoins _Joins;
    std::vector<std::size_t> _LineStarts;
};
