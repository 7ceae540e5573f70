/*
 * Renders the excerpt of one document as an HTML table with line numbers, marks and coloured code.
 * RenderSourceView feeds the lines in order to a ViewWriter, which groups them into tbody
 * elements, shown or folded, and puts a gap row wherever line numbers are missing. Finish accounts
 * for the lines after the last one written, closes the table and hands the view over. Lines must
 * come in rising order, since gaps are worked out from the previous number.
 */
#include "output/HtmlSourceView.h"

#include "output/HtmlEscape.h"

#include <map>

namespace
{

// Appends text coloured by its class letters, one span per run of a class.
void AppendColoured(std::string& out, std::string_view text, std::string_view classes)
{
    // classes runs parallel to text, one letter per byte, and must be at least as long. For
    // "<a>hi" with t on the first three bytes and the plain class on the rest, this writes one t
    // span followed by bare text.
    for (std::size_t start = 0; start < text.size();)
    {
        std::size_t end = start + 1;
        while (end < text.size() && classes[end] == classes[start])
            ++end;
        if (classes[start] == kPlainClass)
            AppendHtmlEscaped(out, text.substr(start, end - start));
        else
        {
            out += "<span class=\"";
            out += classes[start];
            out += "\">";
            AppendHtmlEscaped(out, text.substr(start, end - start));
            out += "</span>";
        }
        start = end;
    }
}

void AppendCut(std::string& out, std::size_t bytes)
{
    if (bytes > 0)
        out += "<span class=\"cut\">\xE2\x80\xA6" + Counted(bytes, "byte", "bytes") + "\xE2\x80\xA6</span>";
}

void AppendMark(std::string& out, const SideMark& mark, int side)
{
    const std::string number = std::to_string(mark.number);
    out += "<a class=\"mark\" id=\"" + MarkId(mark.number, side) + "\" data-number=\"" + number + "\" href=\"#";
    // Mark 3 on side 1 links to d3-2 when the other side has a mark, and otherwise to its row,
    // list-3.
    out += mark.twin ? MarkId(mark.number, 3 - side) : "list-" + number;
    out += "\" title=\"";
    out += qelxml::KindName(mark.kind);
    out += "\">" + number + "</a>";
}

class ViewWriter
{
public:
    ViewWriter(const std::vector<SideMark>& marks, int side) : _Side(side)
    {
        // Entries with the same line keep the order they were inserted in, so several marks on one
        // line appear in the order of the comparison.
        for (const SideMark& mark : marks)
            _Marks.emplace(mark.spot.line, mark);
    }

    // foldedRun: for a folded line, how many folded lines follow it in a row, itself included.
    void Add(const ExcerptLine& line, std::uint32_t foldedRun)
    {
        // _Last starts at 0, so a first line numbered 8 produces a gap of 7 lines. A number not
        // above _Last would wrap the unsigned subtraction.
        if (line.number != _Last + 1)
            AddGap(line.number - _Last - 1);
        const bool folded = line.role == LineRole::Folded;
        // foldedRun matters only here, when a folded group opens; for the later lines of that
        // group it is ignored.
        if (!_Open || folded != _Folded)
            OpenGroup(folded, foldedRun);
        AppendRow(line);
        _Last = line.number;
    }

    SourceView Finish(std::uint32_t lineCount)
    {
        if (lineCount > _Last)
            AddGap(lineCount - _Last);
        CloseGroup();
        _View.html = "<table class=\"source\">" + _View.html + "</table>";
        // The view is moved out, so the writer is spent after this call.
        return std::move(_View);
    }

private:
    void AddGap(std::uint32_t lines)
    {
        // Closing the group makes the next line open a new one even if its role is the same, so
        // folded runs on either side of a gap get a button each.
        CloseGroup();
        _View.leftOutLines += lines;
        _View.html += "<tbody class=\"gap\"><tr><td colspan=\"3\">\xE2\x8B\xAF " + Counted(lines, "line", "lines") +
                      " left out</td></tr></tbody>";
    }

    void OpenGroup(bool folded, std::uint32_t foldedRun)
    {
        CloseGroup();
        if (folded)
        {
            // The button's tbody must come directly before the folded one, because the script
            // opens the next sibling of the tbody that holds the button.
            _View.html += "<tbody class=\"fold\"><tr><td colspan=\"3\"><button type=\"button\" class=\"unfold\">";
            _View.html += "\xE2\x8B\xAF " + Counted(foldedRun, "unchanged line", "unchanged lines");
            _View.html += "</button></td></tr></tbody>";
        }
        _View.html += folded ? "<tbody class=\"folded\">" : "<tbody class=\"shown\">";
        _Open = true;
        _Folded = folded;
    }

    void CloseGroup()
    {
        if (_Open)
            _View.html += "</tbody>";
        _Open = false;
    }

    void AppendRow(const ExcerptLine& line)
    {
        const auto [first, last] = _Marks.equal_range(line.number);
        std::string& out = _View.html;
        // The line is marked when at least one mark falls on it; an empty range means none.
        out += first == last ? "<tr class=\"line\">" : "<tr class=\"line marked\">";
        out += "<td class=\"n\">" + std::to_string(line.number) + "</td><td class=\"m\">";
        for (auto mark = first; mark != last; ++mark)
            AppendMark(out, mark->second, _Side);
        out += "</td><td class=\"code\">";
        for (const ExcerptPiece& piece : line.pieces)
        {
            AppendCut(out, piece.cutBefore);
            AppendColoured(out, piece.text, piece.classes);
        }
        AppendCut(out, line.cutAfter);
        out += "</td></tr>";
    }

    int _Side;
    std::multimap<std::uint32_t, SideMark> _Marks;
    SourceView _View;
    std::uint32_t _Last = 0;
    bool _Open = false;
    bool _Folded = false;
};

} // namespace

std::string Counted(std::size_t count, const char* singular, const char* plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

SourceView RenderSourceView(const SourceExcerpt& excerpt, const std::vector<SideMark>& marks, int side)
{
    ViewWriter writer(marks, side);
    const std::vector<ExcerptLine>& lines = excerpt.lines;
    for (std::size_t index = 0; index < lines.size(); ++index)
    {
        std::size_t end = index;
        // Counts the folded lines with consecutive numbers from here on. If 4, 5, 6 and 20 are
        // folded, the count at 4 is 3, since 20 is not 4 + 3. For a line that is not folded it
        // stays 0.
        while (end < lines.size() && lines[end].role == LineRole::Folded &&
               lines[end].number == lines[index].number + (end - index))
            ++end;
        writer.Add(lines[index], static_cast<std::uint32_t>(end - index));
    }
    return writer.Finish(excerpt.lineCount);
}
