/*
 * Reads a document once, front to back, and keeps only the lines and parts of lines that the page
 * shows. ReadExcerpt decodes the chunks, cuts them into lines and feeds these in order to
 * ExcerptBuilder::AddLine. There the marks may first move to better spots; then the folding gives
 * the line its role, the colouring runs, and long lines are cut to windows around their marks. The
 * marks are shared by reference, so the caller sees the moved spots afterwards.
 */
#include "output/SourceExcerpt.h"

#include "output/AttributeSpots.h"
#include "output/SourceDecoder.h"
#include "output/TextSpots.h"

#include <algorithm>
#include <vector>

namespace
{

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The bytes of sorted columns (from 1) of a line: columns count characters.
std::vector<std::size_t> BytesOfColumns(std::string_view line, std::vector<std::uint32_t> columns)
{
    // Sorted columns let one pass over the line serve them all.
    std::sort(columns.begin(), columns.end());
    std::vector<std::size_t> bytes;
    std::size_t at = 0;
    std::uint32_t column = 1;
    for (const std::uint32_t wanted : columns)
    {
        // Each step passes one character with its continuation bytes: in "é=1" column 2 is byte 2.
        // A repeated column gives the same byte again, and a column past the end gives the line's
        // size.
        for (; column < wanted && at < line.size(); ++column)
            do
                ++at;
            while (at < line.size() && IsContinuation(line[at]));
        bytes.push_back(at);
    }
    return bytes;
}

// The windows of a long line around its focus bytes (sorted), each a quarter before its focus and the
// rest after, joined where they meet, on the starts of characters.
std::vector<std::pair<std::size_t, std::size_t>> Windows(std::string_view line, const std::vector<std::size_t>& focus)
{
    std::vector<std::pair<std::size_t, std::size_t>> windows;
    if (line.size() <= kLineWindow)
        return {{0, line.size()}};
    // A long line without marks is shown from its start.
    for (const std::size_t at : focus.empty() ? std::vector<std::size_t>{0} : focus)
    {
        std::size_t start = std::min(at > kLineWindow / 4 ? at - kLineWindow / 4 : 0, line.size() - kLineWindow);
        while (start > 0 && IsContinuation(line[start]))
            --start;
        std::size_t end = std::min(line.size(), start + kLineWindow);
        // The end moves back to the start of a character it would split, which leaves that
        // character out; the start above moves back to take its character in.
        while (end < line.size() && end > start && IsContinuation(line[end]))
            --end;
        if (!windows.empty() && start <= windows.back().second)
            windows.back().second = std::max(windows.back().second, end);
        else
            windows.emplace_back(start, end);
    }
    return windows;
}

// Gathers the excerpt line by line. It refers to the caller's marks, which must outlive it, and
// keeps them indexed by line so that each line finds its own quickly.
class ExcerptBuilder
{
public:
    explicit ExcerptBuilder(std::vector<SideMark>& marks)
        : _Marks(marks), _Folding(MarkedLines(marks)), _Attributes(marks), _Texts(marks), _Filed(marks.size())
    {
        for (std::size_t index = 0; index < marks.size(); ++index)
            File(index);
    }

    void AddLine(std::string_view line)
    {
        const std::uint32_t number = ++_Excerpt.lineCount;
        _Moved.clear();
        // Both readers run before the role is asked for, so a mark that moves onto this very line
        // still counts for its folding and its windows.
        _Attributes.Read(number, line, _Moved);
        _Texts.Read(number, line, _Moved);
        for (const std::size_t index : _Moved)
        {
            _Folding.AddMarkedLine(_Marks[index].spot.line);
            // The mark already carries its new line here, so Unfile finds the old one through
            // _Filed.
            Unfile(index);
            File(index);
        }
        const LineRole role = _Folding.RoleOf(number);
        if (role == LineRole::LeftOut)
        {
            // Left-out lines are scanned all the same: a comment opened in one of them must still
            // colour the lines after it.
            ScanSyntax(line, _State, nullptr);
            return;
        }
        ExcerptLine kept;
        kept.number = number;
        kept.role = role;
        std::string classes;
        ScanSyntax(line, _State, &classes);
        std::size_t end = 0;
        for (const auto& [from, to] : Windows(line, BytesOfColumns(line, FocusOn(number))))
        {
            // The first number is the count of bytes cut before the piece. Pieces 100 to 300 and
            // 500 to 700 of a 1000-byte line store 100 and 200, and cutAfter becomes 300.
            kept.pieces.push_back(
                ExcerptPiece{from - end, std::string(line.substr(from, to - from)), classes.substr(from, to - from)});
            end = to;
        }
        kept.cutAfter = line.size() - end;
        _Excerpt.lines.push_back(std::move(kept));
    }

    // Moves the excerpt out, so it is called once, after the last line.
    SourceExcerpt Finish() { return std::move(_Excerpt); }

private:
    static std::vector<std::uint32_t> MarkedLines(const std::vector<SideMark>& marks)
    {
        std::vector<std::uint32_t> lines;
        for (const SideMark& mark : marks)
            lines.push_back(mark.spot.line);
        return lines;
    }

    // Files a mark under the line it stands on.
    void File(std::size_t index)
    {
        _Filed[index] = _Marks[index].spot.line;
        _ByLine[_Filed[index]].push_back(index);
    }

    void Unfile(std::size_t index)
    {
        // The index must be filed there, as it is erased without a check. An emptied list stays in
        // the map and simply gives no columns.
        std::vector<std::size_t>& filed = _ByLine[_Filed[index]];
        filed.erase(std::find(filed.begin(), filed.end(), index));
    }

    std::vector<std::uint32_t> FocusOn(std::uint32_t line) const
    {
        std::vector<std::uint32_t> columns;
        if (const auto found = _ByLine.find(line); found != _ByLine.end())
            for (const std::size_t index : found->second)
                columns.push_back(_Marks[index].spot.column);
        return columns;
    }

    const std::vector<SideMark>& _Marks;
    LineFolding _Folding;
    AttributeSpots _Attributes;
    TextSpots _Texts;
    std::vector<std::size_t> _Moved;
    // The line each mark is filed under, and the marks by line.
    std::vector<std::uint32_t> _Filed;
    std::map<std::uint32_t, std::vector<std::size_t>> _ByLine;
    // Carried from line to line, as markup can span several.
    SyntaxState _State = SyntaxState::Text;
    SourceExcerpt _Excerpt;
};

} // namespace

// The marks must be complete before the call, since the builder files them and sets up its folding
// before the first line is read.
SourceExcerpt ReadExcerpt(const ByteReader& reader, std::vector<SideMark>& marks)
{
    ExcerptBuilder builder(marks);
    SourceDecoder decoder;
    std::vector<char> buffer(256 * 1024);
    std::string partial;
    std::uint64_t position = 0;
    // Tells an empty document, which still gets one empty line, from one that ends with its line
    // break.
    bool any = false;
    // A line ends where the parser counts one: at CR LF, LF, or a CR alone.
    bool afterCarriageReturn = false;
    for (bool more = true; more;)
    {
        const std::size_t got = reader(position, buffer.data(), buffer.size());
        // A read of no bytes is the end, yet the pass goes on, so that the decoder can give up a
        // start it still holds.
        more = got > 0;
        any = any || more;
        position += got;
        std::string_view chunk = more ? decoder.Decode(std::string_view(buffer.data(), got)) : decoder.Finish();
        // A CR LF pair split between two chunks: the CR has already ended the line, so this LF
        // must not end another.
        if (afterCarriageReturn && !chunk.empty() && chunk.front() == '\n')
            chunk.remove_prefix(1);
        // An empty chunk keeps the flag, as the decoder may return nothing while it waits for the
        // rest of a character.
        afterCarriageReturn = afterCarriageReturn && chunk.empty();
        for (std::size_t end; (end = chunk.find_first_of("\r\n")) != std::string_view::npos;)
        {
            // A line that lies within one chunk is passed on without a copy; partial holds only
            // lines begun in an earlier chunk.
            if (partial.empty())
                builder.AddLine(chunk.substr(0, end));
            else
            {
                partial.append(chunk.substr(0, end));
                builder.AddLine(partial);
                partial.clear();
            }
            const bool pair = chunk[end] == '\r' && end + 1 < chunk.size() && chunk[end + 1] == '\n';
            // Set only when the CR is the chunk's last byte; otherwise pair has already settled
            // whether an LF follows.
            afterCarriageReturn = chunk[end] == '\r' && end + 1 == chunk.size();
            chunk.remove_prefix(end + (pair ? 2 : 1));
        }
        // The unfinished rest is copied because the next read overwrites the memory behind chunk.
        partial.append(chunk);
    }
    // The last line counts unless the document ends with its line break.
    if (!partial.empty() || !any)
        builder.AddLine(partial);
    return builder.Finish();
}
