#pragma once

#include <string>
#include <string_view>

// Text and attribute values as markup writes them, and back: what edits splice in and compare.

// Text as character data: '&', '<' and the '>' of "]]>" escaped, a carriage return kept as a reference.
std::string EscapedText(std::string_view text);
// Text inside a CDATA section: a "]]>" in it split across two sections.
std::string CDataText(std::string_view text);
// An attribute value between quote characters: '&', '<' and the quote escaped, and tab, line feed and
// carriage return as references, so that they survive the parser's normalisation.
std::string EscapedAttributeValue(std::string_view value, char quote);
// The value a parser reads from an attribute value as written: references replaced, line ends and
// white space characters as spaces.
std::string UnescapedAttributeValue(std::string_view written);
