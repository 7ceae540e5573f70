/*
 * Writes the classic report of a comparison's first difference, plain or painted. ClassicText
 * turns away comparisons without one, cuts the nodes if a width is set and makes the names
 * printable; then the library writes the plain report, or PaintedReport lays out the same lines
 * with colour. The painted path still sends names through the library's report, so that both paths
 * show them alike.
 */
#include "output/ClassicText.h"

#include "ShownName.h"
#include "output/NodeWindow.h"
#include "output/Paint.h"

#include <new>
#include <string_view>

namespace
{

using namespace paint;

// Used as text and as a length: ReportedName cuts this many bytes off a library report, so it must
// match the library's wording exactly.
constexpr std::string_view kMoreNodes = " contains more XML nodes than ";

// Without a NUL, find returns npos and the whole text is kept; "ab", NUL, "cd" gives "ab".
std::string UpToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// A name as the library's report writes it (the report takes it through its own strings).
std::string ReportedName(const std::string& name)
{
    qelxml::Comparison probe;
    probe.firstName = name;
    // A node that only the first document has makes the library write the name, kMoreNodes and the
    // second name. That one is empty here, so cutting kMoreNodes off the end leaves the name
    // alone.
    probe.differences.push_back(qelxml::Difference{qelxml::DifferenceKind::OnlyInFirst, qelxml::Place{}, {}});
    std::string report;
    if (!probe.ClassicReport(report))
        throw std::bad_alloc();
    return report.substr(0, report.size() - kMoreNodes.size());
}

std::string PaintedSide(const std::string& name, const qelxml::Place& place, const char* colour)
{
    // Gives a line such as "a.xml(3,7) : NODE", with the name in bold and the node in the side's
    // colour.
    return Painted(ReportedName(name), kBold, true) + "(" + std::to_string(place.line) + "," +
           std::to_string(place.column) + ") : " + Painted(UpToNul(place.node), colour, true) + "\n";
}

std::string PaintedReport(const qelxml::Comparison& comparison)
{
    // Needs at least one difference, which ClassicText has checked; front() on an empty list would
    // be undefined.
    const qelxml::Difference& difference = comparison.differences.front();
    if (difference.first && difference.second)
        return Painted("Files are different:", kYellow, true) + "\n" +
               PaintedSide(comparison.firstName, *difference.first, kRed) +
               PaintedSide(comparison.secondName, *difference.second, kGreen);
    // The document that has the node is the longer one: with only difference.second set, the
    // second name comes first in the sentence, in green.
    const bool firstLonger = difference.first.has_value();
    const std::string& longer = firstLonger ? comparison.firstName : comparison.secondName;
    const std::string& exhausted = firstLonger ? comparison.secondName : comparison.firstName;
    return Painted(ReportedName(longer), firstLonger ? kRed : kGreen, true) + std::string(kMoreNodes) +
           Painted(ReportedName(exhausted), kBold, true) + "\n";
}

// The comparison with its first difference's nodes cut around the change.
qelxml::Comparison Cut(const qelxml::Comparison& comparison, std::size_t width)
{
    // Works on a copy, since the caller's comparison is const and keeps its full nodes.
    qelxml::Comparison cut = comparison;
    qelxml::Difference& difference = cut.differences.front();
    // With one side only there is no second node to compare with, and that report shows names
    // alone, so nothing is cut.
    if (difference.first && difference.second)
    {
        NodeWindows windows = WindowsAroundChange(difference.first->node, difference.second->node, width);
        difference.first->node = std::move(windows.first);
        difference.second->node = std::move(windows.second);
    }
    return cut;
}

} // namespace

std::string ClassicText(const qelxml::Comparison& comparison, const TextStyle& style)
{
    if (comparison.verdict != qelxml::Verdict::Different || comparison.differences.empty())
        return std::string();
    qelxml::Comparison shown = style.width != 0 ? Cut(comparison, style.width) : comparison;
    // A name's control characters could split the report's lines.
    shown.firstName = ShownName(shown.firstName);
    shown.secondName = ShownName(shown.secondName);
    if (style.color)
        return PaintedReport(shown);
    std::string report;
    // A report that could not be made is no report of no difference.
    if (!shown.ClassicReport(report))
        throw std::bad_alloc();
    // The newline is added only if it is missing, so the report never gets a second one here.
    if (!report.empty() && report.back() != '\n')
        report += '\n';
    return report;
}
