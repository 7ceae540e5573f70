#include "output/SourceExcerpt.h"

#include "output/AttributeSpots.h"
#include "output/SourceDecoder.h"
#include "output/Utf8Sequences.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{

// Where the window of a long line starts: before the focus column, on the start of a character.
std::size_t WindowStart(std::string_view line, std::uint32_t focusColumn)
{
    if (line.size() <= kLineWindow || focusColumn == 0)
        return 0;
    // A quarter of the window before the focus, the rest after it.
    const std::size_t focus = Utf8ByteOfColumn(line, focusColumn);
    std::size_t start = std::min(focus > kLineWindow / 4 ? focus - kLineWindow / 4 : 0, line.size() - kLineWindow);
    while (start > 0 && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80)
        --start;
    return start;
}

// Where the window ends, on the start of a character.
std::size_t WindowEnd(std::string_view line, std::size_t start)
{
    std::size_t end = std::min(line.size(), start + kLineWindow);
    while (end < line.size() && end > start && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

class ExcerptBuilder
{
public:
    explicit ExcerptBuilder(std::vector<SideMark>& marks) : _Folding(MarkedLines(marks)), _Attributes(marks)
    {
        for (const SideMark& mark : marks)
            _FocusColumns.emplace(mark.spot.line, mark.spot.column);
    }

    void AddLine(std::string_view line)
    {
        const std::uint32_t number = ++_Excerpt.lineCount;
        _Moved.clear();
        _Attributes.Read(number, line, _Moved);
        for (const SourceSpot& spot : _Moved)
        {
            _Folding.AddMarkedLine(spot.line);
            // The first attribute, not its element's start, is what a cut line shows.
            if (_Refocused.insert(spot.line).second)
                _FocusColumns[spot.line] = spot.column;
        }
        const LineRole role = _Folding.RoleOf(number);
        if (role == LineRole::LeftOut)
        {
            ScanSyntax(line, _State, nullptr);
            return;
        }
        const auto focus = _FocusColumns.find(number);
        const std::size_t start = WindowStart(line, focus == _FocusColumns.end() ? 1 : focus->second);
        const std::size_t end = WindowEnd(line, start);
        ExcerptLine kept;
        kept.number = number;
        kept.role = role;
        ScanSyntax(line, _State, &kept.classes);
        kept.text.assign(line.substr(start, end - start));
        kept.classes = kept.classes.substr(start, end - start);
        kept.cutBefore = start;
        kept.cutAfter = line.size() - end;
        _Excerpt.lines.push_back(std::move(kept));
    }

    SourceExcerpt Finish() { return std::move(_Excerpt); }

private:
    static std::vector<std::uint32_t> MarkedLines(const std::vector<SideMark>& marks)
    {
        std::vector<std::uint32_t> lines;
        for (const SideMark& mark : marks)
            lines.push_back(mark.spot.line);
        return lines;
    }

    LineFolding _Folding;
    AttributeSpots _Attributes;
    std::vector<SourceSpot> _Moved;
    std::map<std::uint32_t, std::uint32_t> _FocusColumns;
    std::set<std::uint32_t> _Refocused;
    SyntaxState _State = SyntaxState::Text;
    SourceExcerpt _Excerpt;
};

} // namespace

SourceExcerpt ReadExcerpt(const ByteReader& reader, std::vector<SideMark>& marks)
{
    ExcerptBuilder builder(marks);
    SourceDecoder decoder;
    std::vector<char> buffer(256 * 1024);
    std::string partial;
    std::uint64_t position = 0;
    bool any = false;
    // A line ends where the parser counts one: at CR LF, LF, or a CR alone.
    bool afterCarriageReturn = false;
    for (bool more = true; more;)
    {
        const std::size_t got = reader(position, buffer.data(), buffer.size());
        more = got > 0;
        any = any || more;
        position += got;
        std::string_view chunk = more ? decoder.Decode(std::string_view(buffer.data(), got)) : decoder.Finish();
        if (afterCarriageReturn && !chunk.empty() && chunk.front() == '\n')
            chunk.remove_prefix(1);
        afterCarriageReturn = afterCarriageReturn && chunk.empty();
        for (std::size_t end; (end = chunk.find_first_of("\r\n")) != std::string_view::npos;)
        {
            if (partial.empty())
                builder.AddLine(chunk.substr(0, end));
            else
            {
                partial.append(chunk.substr(0, end));
                builder.AddLine(partial);
                partial.clear();
            }
            const bool pair = chunk[end] == '\r' && end + 1 < chunk.size() && chunk[end + 1] == '\n';
            afterCarriageReturn = chunk[end] == '\r' && end + 1 == chunk.size();
            chunk.remove_prefix(end + (pair ? 2 : 1));
        }
        partial.append(chunk);
    }
    // The last line counts unless the document ends with its line break.
    if (!partial.empty() || !any)
        builder.AddLine(partial);
    return builder.Finish();
}
