#include "output/TextReport.h"

#include "output/Paint.h"

#include <cstdio>

namespace
{

using namespace paint;

void AppendEscaped(std::string& out, char character)
{
    switch (character)
    {
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
    case '\r': out += "\\r"; return;
    default: break;
    }
    if (static_cast<unsigned char>(character) < 0x20 || character == 0x7F)
    {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(character));
        out += escape;
        return;
    }
    out += character;
}

std::string Located(std::string_view name, const std::optional<qelxml::Place>& place)
{
    std::string located(name);
    if (place)
        located += ":" + std::to_string(place->line) + ":" + std::to_string(place->column);
    return located + ":";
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
    static const std::string none = "/";
    const bool secondOnly = difference.kind == qelxml::DifferenceKind::OnlyInSecond ||
                            difference.kind == qelxml::DifferenceKind::AttributeOnlyInSecond;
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
    default: return difference.first && difference.second;
    }
}

std::string Line(const qelxml::Difference& difference, std::string_view name1, std::string_view name2,
                 const TextStyle& style)
{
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
    for (const char character : text)
        AppendEscaped(out, character);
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
    report += comparison.complete ? "" : "first ";
    report += std::to_string(count) + (count == 1 ? " difference\n" : " differences\n");
    return report;
}
