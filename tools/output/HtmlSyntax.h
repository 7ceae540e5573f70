#pragma once

#include <string>
#include <string_view>

// Where a line of XML starts, as far as its colouring goes: what the lines before it left open.
enum class SyntaxState : unsigned char
{
    Text,
    TagName,
    Markup,
    DoubleQuoted,
    SingleQuoted,
    Comment,
    CData,
    Instruction,
    Declaration
};

// The class letters of the page's colouring, one per byte: ' ' text, 't' tag names and brackets,
// 'a' attribute names, 'v' attribute values, 'c' comments, 'd' CDATA sections, 'p' processing
// instructions and declarations.
constexpr char kPlainClass = ' ';

// Classifies each byte of one line (without its line break) starting in state, and leaves state
// as the line leaves it. With classes null it only moves state on, for lines the page leaves out.
void ScanSyntax(std::string_view line, SyntaxState& state, std::string* classes);
