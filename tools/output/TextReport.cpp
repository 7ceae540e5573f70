/*
 * Formats a comparison as text, one line per difference and a count at the end. Line puts together
 * the two locations, the path, the kind and the two node texts. Node texts pass through
 * EscapedValue, so a line break inside a node cannot split a line, and colour is added after
 * escaping so that its codes are neither escaped nor counted in the width.
 */
#include "output/TextReport.h"

#include <cstdio>

namespace
{

constexpr const char* kRed = "\x1b[31m";
constexpr const char* kGreen = "\x1b[32m";
constexpr const char* kYellow = "\x1b[33m";
constexpr const char* kBold = "\x1b[1m";
constexpr const char* kReset = "\x1b[0m";

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

void AppendEscaped(std::string& out, char character)
{
    switch (character)
    {
    case '\\': out += "\\\\"; return;
    case '"': out += "\\\""; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    default: break;
    }
    // The cast matters: where char is signed, bytes from 0x80 up are negative and would be escaped
    // as control characters, breaking UTF-8 text. An escape byte in a node becomes \x1B, so the
    // terminal does not act on it.
    if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F)
    {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(character));
        out += escape;
        return;
    }
    out += character;
}

// Gives "a.xml:12:3:" with a place and "a.xml:" without one.
std::string Located(std::string_view name, const std::optional<qelxml::Place>& place)
{
    std::string located(name);
    if (place)
        located += ":" + std::to_string(place->line) + ":" + std::to_string(place->column);
    return located + ":";
}

std::string Painted(const std::string& text, const char* colour, bool color)
{
    return color ? colour + text + kReset : text;
}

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
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none = "/";
    const bool secondOnly = difference.kind == qelxml::DifferenceKind::OnlyInSecond ||
                            difference.kind == qelxml::DifferenceKind::AttributeOnlyInSecond;
    // The second path also serves when the first place is missing, whatever the kind.
    if (difference.second && (secondOnly || !difference.first))
        return difference.second->path;
    return difference.first ? difference.first->path : none;
}

std::string Line(const qelxml::Difference& difference, std::string_view name1, std::string_view name2,
                 const TextStyle& style)
{
    auto node = [&](const std::optional<qelxml::Place>& place)
    { return place ? EscapedValue(place->node, style.width) : std::string("-"); };
    std::string line = Located(name1, difference.first) + " " + Located(name2, difference.second) + " ";
    line += Painted(ShownPath(difference), kBold, style.color) + ": ";
    line += Painted(qelxml::KindName(difference.kind), KindColour(difference.kind), style.color) + ": ";
    line += Painted(node(difference.first), kRed, style.color) + " | " +
            Painted(node(difference.second), kGreen, style.color);
    return line + "\n";
}

} // namespace

std::string EscapedValue(std::string_view text, std::size_t width)
{
    std::string out;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        // Only bytes that start a character count, so a cut never splits a UTF-8 sequence. With
        // width 3, "abc" stays whole and "abcd" becomes "abc...", because the cut waits until a
        // fourth character begins. Characters are counted before escaping: a line feed is one,
        // though it prints as two.
        if (!IsContinuation(text[at]) && width != 0 && characters++ == width)
            return out + "...";
        AppendEscaped(out, text[at]);
    }
    return out;
}

std::string TextReport(const qelxml::Comparison& comparison, std::string_view name1, std::string_view name2,
                       const TextStyle& style)
{
    std::string report;
    for (const qelxml::Difference& difference : comparison.differences)
        report += Line(difference, name1, name2, style);
    const std::size_t count = comparison.differences.size();
    // An incomplete list of 100 ends in "first 100 differences". Only a count of 1 takes the
    // singular, so an empty list gives "0 differences".
    report += comparison.complete ? "" : "first ";
    report += std::to_string(count) + (count == 1 ? " difference\n" : " differences\n");
    return report;
}
