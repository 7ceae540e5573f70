/*
 * Renders a comparison as text for a terminal or an editor: one line for each difference, then a
 * line with the count. TextReport calls Line for each difference, and Line joins the two
 * locations, the path, the kind and the two node texts that ShownNodes picks. Node text is first
 * cut to the width, then escaped, then painted, so the width is measured on the text before
 * escaping and a cut can't split an escape. The functions share no changing state and can be
 * called in any order.
 */
#include "output/TextReport.h"

#include "output/Paint.h"

#include <cstdio>

namespace
{

using namespace paint;

void AppendEscaped(std::string& out, char character)
{
    // The backslash is escaped too, so that output stays unambiguous: a line feed becomes \n,
    // while a backslash followed by the letter n becomes \\n.
    switch (character)
    {
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    default: break;
    }
    // Without the cast, bytes from 0x80 up would be negative where char is signed, pass as less
    // than 0x20, and break every character of several bytes into escapes.
    if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F)
    {
        // Room for four characters and the terminator: byte 0x1B gives \x1B.
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(character));
        out += escape;
        return;
    }
    out += character;
}

// The length of the UTF-8 sequence at the start of text when it is a character that breaks a line or
// hides or reorders what follows: a C1 control, the line and paragraph separators, or a bidirectional
// embedding, override or isolate; 0 for any other.
std::size_t InvisibleLength(std::string_view text)
{
    // Bytes past the end read as 0, which lies in none of the ranges below, so a sequence cut
    // short at the end of the text gives 0.
    const auto byte = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0u; };
    if (byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F)
        return 2;
    if (byte(0) != 0xE2)
        return 0;
    const unsigned second = byte(1);
    const unsigned third = byte(2);
    const bool separatorOrEmbedding = second == 0x80 && third >= 0xA8 && third <= 0xAE; // U+2028 to U+202E
    const bool isolate = second == 0x81 && third >= 0xA6 && third <= 0xA9;              // U+2066 to U+2069
    return separatorOrEmbedding || isolate ? 3 : 0;
}

// \uXXXX for the character of a two- or three-byte UTF-8 sequence.
void AppendCodePoint(std::string& out, std::string_view sequence)
{
    // Reads without a bounds check, so sequence must hold the two or three bytes that
    // InvisibleLength reported.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(sequence[at])); };
    const unsigned code = sequence.size() == 2 ? ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F)
                                               : ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04X", code);
    out += escape;
}

std::string Located(std::string_view name, const std::optional<qelxml::Place>& place)
{
    std::string located(name);
    if (place)
        located += ":" + std::to_string(place->line) + ":" + std::to_string(place->column);
    return located + ":";
}

// Red and green match the colours Line gives the first and the second node; kinds that aren't
// one-sided are yellow.
const char* KindColour(qelxml::DifferenceKind kind)
{
    switch (kind)
    {
    case qelxml::DifferenceKind::OnlyInFirst:
    case qelxml::DifferenceKind::AttributeOnlyInFirst: return kRed;
    case qelxml::DifferenceKind::OnlyInSecond:
    case qelxml::DifferenceKind::AttributeOnlyInSecond: return kGreen;
    default: return kYellow;
    }
}

// The path a line shows: the second document's for what only it holds, else the first's.
const std::string& ShownPath(const qelxml::Difference& difference)
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none = "/";
    const bool secondOnly = difference.kind == qelxml::DifferenceKind::OnlyInSecond ||
                            difference.kind == qelxml::DifferenceKind::AttributeOnlyInSecond;
    // The kind only sets the preference: if the preferred side has no place, the other side's path
    // is used, and "/" if neither has one.
    if (difference.second && (secondOnly || !difference.first))
        return difference.second->path;
    return difference.first ? difference.first->path : none;
}

// Whether the two nodes are the two sides of one change (not a node and where the other side would be).
bool ComparesTheNodes(const qelxml::Difference& difference)
{
    switch (difference.kind)
    {
    case qelxml::DifferenceKind::OnlyInFirst:
    case qelxml::DifferenceKind::OnlyInSecond:
    case qelxml::DifferenceKind::AttributeOnlyInFirst:
    case qelxml::DifferenceKind::AttributeOnlyInSecond: return false;
    // ShownNodes dereferences both places on the strength of this result, so both must be present.
    default: return difference.first && difference.second;
    }
}

std::string Line(const qelxml::Difference& difference, std::string_view name1, std::string_view name2,
                 const TextStyle& style)
{
    // Painting comes after this, so whatever Painted adds is neither counted in the width nor
    // escaped.
    const NodeWindows shown = ShownNodes(difference, style.width);
    std::string line = Located(name1, difference.first) + " " + Located(name2, difference.second) + " ";
    line += Painted(ShownPath(difference), kBold, style.color) + ": ";
    line += Painted(qelxml::KindName(difference.kind), KindColour(difference.kind), style.color) + ": ";
    line += Painted(shown.first, kRed, style.color) + " | " + Painted(shown.second, kGreen, style.color);
    return line + "\n";
}

} // namespace

std::string EscapedValue(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        // Must come before AppendEscaped, which looks at one byte at a time and lets bytes from
        // 0x80 up through unchanged.
        if (const std::size_t length = InvisibleLength(text.substr(at)))
        {
            AppendCodePoint(out, text.substr(at, length));
            // The loop's own ++at passes the last byte: a three-byte sequence at 5 sets at to 7,
            // and the next turn starts at 8.
            at += length - 1;
            continue;
        }
        AppendEscaped(out, text[at]);
    }
    return out;
}

NodeWindows ShownNodes(const qelxml::Difference& difference, std::size_t width)
{
    if (ComparesTheNodes(difference))
    {
        NodeWindows windows = WindowsAroundChange(difference.first->node, difference.second->node, width);
        return NodeWindows{EscapedValue(windows.first), EscapedValue(windows.second)};
    }
    auto shown = [&](const std::optional<qelxml::Place>& place)
    { return place ? EscapedValue(HeadOf(place->node, width)) : std::string("-"); };
    return NodeWindows{shown(difference.first), shown(difference.second)};
}

std::string TextReport(const qelxml::Comparison& comparison, std::string_view name1, std::string_view name2,
                       const TextStyle& style)
{
    std::string report;
    for (const qelxml::Difference& difference : comparison.differences)
        report += Line(difference, name1, name2, style);
    const std::size_t count = comparison.differences.size();
    // A list that was cut at one entry ends with "first 1 difference", a full list without entries
    // with "0 differences".
    report += comparison.complete ? "" : "first ";
    report += std::to_string(count) + (count == 1 ? " difference\n" : " differences\n");
    return report;
}
