#include "output/SourceExcerpt.h"

#include "output/SourceDecoder.h"

#include <algorithm>
#include <vector>

namespace
{

// The byte of a line where a column (from 1) stands: columns count characters, so each character
// of several bytes before it moves it on.
std::size_t ByteOfColumn(std::string_view line, std::uint32_t column)
{
    std::size_t at = 0;
    for (std::uint32_t counted = 1; counted < column && at < line.size(); ++counted)
        do
            ++at;
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80);
    return at;
}

// Where the window of a long line starts: before the focus column, on the start of a character.
std::size_t WindowStart(std::string_view line, std::uint32_t focusColumn)
{
    if (line.size() <= kLineWindow || focusColumn == 0)
        return 0;
    // A quarter of the window before the focus, the rest after it.
    const std::size_t focus = ByteOfColumn(line, focusColumn);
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
    ExcerptBuilder(const LineFolding& folding, const std::map<std::uint32_t, std::uint32_t>& focusColumns)
        : _Folding(folding), _FocusColumns(focusColumns)
    {
    }

    void AddLine(std::string_view line)
    {
        const std::uint32_t number = ++_Excerpt.lineCount;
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
    const LineFolding& _Folding;
    const std::map<std::uint32_t, std::uint32_t>& _FocusColumns;
    SyntaxState _State = SyntaxState::Text;
    SourceExcerpt _Excerpt;
};

} // namespace

SourceExcerpt ReadExcerpt(const ByteReader& reader, const LineFolding& folding,
                          const std::map<std::uint32_t, std::uint32_t>& focusColumns)
{
    ExcerptBuilder builder(folding, focusColumns);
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
