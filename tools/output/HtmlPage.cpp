/*
 * Puts one comparison together as a complete page in a single string. Header gives the names, the
 * verdict and the options; Side reads, marks and renders one document; DifferenceList writes the
 * table below them. The three parts are tied by the difference number, which is the index in
 * comparison.differences plus one and appears in mark ids, row ids and data-number. The page's
 * script finds its way between list and marks by these, so the numbering must stay the same in all
 * of them.
 */
#include "output/HtmlPage.h"

#include "output/HtmlAssets.h"
#include "output/HtmlEscape.h"
#include "output/HtmlMarks.h"
#include "output/HtmlSourceView.h"

#include <cstdio>
#include <map>

namespace
{

std::string Escaped(std::string_view text) { return HtmlEscaped(text); }

// "3 differences: 2 text, 1 attribute-value", in the order of the kinds' first appearance.
std::string CountsByKind(const qelxml::Comparison& comparison)
{
    // A vector searched from the front keeps the kinds in the order they first appear, which a map
    // keyed by kind would not.
    std::vector<std::pair<qelxml::DifferenceKind, std::size_t>> counts;
    for (const qelxml::Difference& difference : comparison.differences)
    {
        auto found = counts.begin();
        while (found != counts.end() && found->first != difference.kind)
            ++found;
        if (found == counts.end())
            counts.emplace_back(difference.kind, 1);
        else
            ++found->second;
    }
    std::string text = Counted(comparison.differences.size(), "difference", "differences");
    for (std::size_t index = 0; index < counts.size(); ++index)
        text += (index == 0 ? ": " : ", ") + std::to_string(counts[index].second) + " " +
                qelxml::KindName(counts[index].first);
    if (!comparison.complete)
        text += " (the list stops there: more differences were not looked for)";
    return text;
}

std::string Verdict(const qelxml::Comparison& comparison)
{
    // Failure is tested first, so a failed comparison never shows a verdict or counts. The line
    // and column are added only when the line is known, giving "name:3:7: message" or just "name:
    // message".
    if (comparison.failure)
        return "<p class=\"failure\">Cannot compare: " + Escaped(comparison.failure->name) +
               (comparison.failure->line > 0
                    ? ":" + std::to_string(comparison.failure->line) + ":" + std::to_string(comparison.failure->column)
                    : std::string()) +
               ": " + Escaped(comparison.failure->message) + "</p>";
    if (comparison.verdict == qelxml::Verdict::Equivalent)
        return "<p>The documents are equivalent.</p>";
    return "<p>" + CountsByKind(comparison) + "</p>";
}

std::string Header(const qelxml::Comparison& comparison, const qelxml::Options& options)
{
    std::string out = "<header><h1>" + Escaped(comparison.firstName) + " <span class=\"versus\">vs</span> " +
                      Escaped(comparison.secondName) + "</h1>";
    out += Verdict(comparison);
    out += "<p class=\"muted\">Options: " + Escaped(OptionsSummary(options)) + "</p>";
    // The key hint is left out when there is nothing to step through.
    if (!comparison.differences.empty())
        out += "<p class=\"keys\"><kbd>n</kbd> next difference, <kbd>p</kbd> previous</p>";
    return out + "</header>";
}

std::string PlaceCell(const std::optional<qelxml::Place>& place, std::size_t number, int side)
{
    // Two cells are written in every case, even for a side without a place, so that the columns of
    // the list stay aligned.
    if (!place)
        return "<td class=\"path\"></td><td></td>";
    const SourceSpot spot = LocatePlace(*place);
    std::string out = "<td class=\"path\">" + Escaped(place->path) + "</td><td>";
    if (spot.line == 0)
        return out + "</td>";
    return out + "<a href=\"#" + MarkId(number, side) + "\">" + std::to_string(spot.line) + ":" +
           std::to_string(spot.column) + "</a></td>";
}

void AppendPathAttribute(std::string& out, const char* name, const std::optional<qelxml::Place>& place)
{
    // A side without a place gets no attribute at all, which a reader of the page can tell apart
    // from an empty path.
    if (place)
        out += std::string(" ") + name + "=\"" + Escaped(place->path) + "\"";
}

std::string DifferenceList(const qelxml::Comparison& comparison)
{
    if (comparison.differences.empty())
        return std::string();
    std::string out = "<section class=\"list\"><h2>Differences</h2><table class=\"differences\"><thead><tr>"
                      "<th>#</th><th>kind</th><th>first path</th><th>place</th><th>second path</th><th>place</th>"
                      "</tr></thead><tbody>";
    for (std::size_t index = 0; index < comparison.differences.size(); ++index)
    {
        const qelxml::Difference& difference = comparison.differences[index];
        const std::string number = std::to_string(index + 1);
        // The row id is where a mark without a twin links to, and data-number is what the script
        // looks rows up by.
        out += "<tr class=\"difference\" id=\"list-" + number + "\" data-number=\"" + number + "\" data-kind=\"";
        out += qelxml::KindName(difference.kind);
        out += "\"";
        AppendPathAttribute(out, "data-first-path", difference.first);
        AppendPathAttribute(out, "data-second-path", difference.second);
        out += "><td>" + number + "</td><td>" + qelxml::KindName(difference.kind) + "</td>";
        out += PlaceCell(difference.first, index + 1, 1) + PlaceCell(difference.second, index + 1, 2) + "</tr>";
    }
    return out + "</tbody></table></section>";
}

std::string Side(const qelxml::Comparison& comparison, const ByteReader& reader, int side)
{
    std::vector<SideMark> marks = MarksOnSide(comparison, side);
    // marks is not const and passes through ReadExcerpt before RenderSourceView, which places each
    // mark on the row of its spot's line. Keep this order, so that the rendering uses the spots as
    // ReadExcerpt leaves them.
    const SourceExcerpt excerpt = ReadExcerpt(reader, marks);
    const SourceView view = RenderSourceView(excerpt, marks, side);
    const std::string& name = side == 1 ? comparison.firstName : comparison.secondName;
    std::string out = "<section class=\"side\"><h2>" + Escaped(name) + " <span class=\"muted\">" +
                      Counted(excerpt.lineCount, "line", "lines");
    // The count of lines left out comes from the rendering, so the heading can only be finished
    // after it.
    if (view.leftOutLines > 0)
        out += ", " + std::to_string(view.leftOutLines) + " left out of this page";
    return out + "</span></h2>" + view.html + "</section>";
}

void AppendFlag(std::string& out, const std::string& flag)
{
    if (!out.empty())
        out += ' ';
    out += flag;
}

} // namespace

// Flags appear in a fixed order, whatever order they were given in: switches first, then ignore
// patterns, unordered patterns and the tolerance. With ignoreWhitespace and trim set and an
// unordered pattern //item keyed by id, the result is "-w --trim --unordered=//item=@id". The text
// is not escaped for HTML; Header does that.
std::string OptionsSummary(const qelxml::Options& options)
{
    std::string out;
    const std::pair<bool, const char*> switches[] = {{options.ignoreWhitespace, "-w"},
                                                     {options.ignorePrefix, "-p"},
                                                     {options.ignoreComments, "-c"},
                                                     {options.ignoreNsAttributes, "-n"},
                                                     {options.ignoreCData, "-d"},
                                                     {options.trim, "--trim"},
                                                     {options.normalizeSpace, "--normalize-space"}};
    for (const auto& [set, flag] : switches)
        if (set)
            AppendFlag(out, flag);
    for (const std::string& pattern : options.ignore)
        AppendFlag(out, "--ignore=" + pattern);
    for (const qelxml::Options::Unordered& unordered : options.unordered)
        AppendFlag(out, "--unordered=" + unordered.pattern + (unordered.key.empty() ? "" : "=@" + unordered.key));
    // This asks whether a tolerance was set, not whether it differs from zero, so a tolerance of 0
    // is still reported as --numeric=0.
    if (options.numericTolerance)
    {
        char tolerance[32];
        // %g keeps six significant digits and drops trailing zeros, so 0.50 shows as 0.5 and the
        // text fits the buffer easily.
        std::snprintf(tolerance, sizeof tolerance, "%g", *options.numericTolerance);
        AppendFlag(out, "--numeric=" + std::string(tolerance));
    }
    return out.empty() ? "none" : out;
}

std::string HtmlPage(const qelxml::Comparison& comparison, const qelxml::Options& options, const ByteReader& first,
                     const ByteReader& second)
{
    std::string out =
        "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\"><head>"
        "<meta charset=\"utf-8\"/><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>"
        "<title>qelxmldiff: " +
        Escaped(comparison.firstName) + " vs " + Escaped(comparison.secondName) + "</title><style>";
    out += kHtmlStyle;
    out += "</style></head><body>";
    out += Header(comparison, options);
    // After a failure neither reader is used and the page has no source views.
    if (!comparison.failure)
        out += "<main class=\"sides\">" + Side(comparison, first, 1) + Side(comparison, second, 2) + "</main>";
    out += DifferenceList(comparison);
    // The script comes last because it collects the list rows and looks up marks as soon as it
    // runs; placed earlier, it would find none of them.
    out += "<script>";
    out += kHtmlScript;
    out += "</script></body></html>\n";
    return out;
}
