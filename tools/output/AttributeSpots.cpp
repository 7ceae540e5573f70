/*
 * Finds marked attributes with a small state machine that reads start tags byte by byte and keeps
 * its state from line to line. The constructor queues one scan for each mark that names an
 * attribute; Read, called with ascending line numbers, opens those whose tag starts on the line
 * and steps the open ones. A hit rewrites the spot in the caller's vector, which is held by
 * reference and must outlive this object with its indexes unchanged. A scan that cannot go on ends
 * and leaves its mark at the last place found.
 */
#include "output/AttributeSpots.h"

#include "output/TextSpots.h"
#include "output/Utf8Sequences.h"

#include <algorithm>

namespace
{
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
} // namespace

AttributeSpots::AttributeSpots(std::vector<SideMark>& marks) : _Marks(marks)
{
    for (std::size_t index = 0; index < _Marks.size(); ++index)
        if (!_Marks[index].attribute.empty())
        {
            Scan scan;
            // Scans hold indexes, so sorting them leaves the marks in their own order. Only open
            // scans move a spot, so the waiting ones stay sorted by line.
            scan.mark = index;
            scan.left = _Marks[index].changeAt;
            _Waiting.push_back(scan);
        }
    // Taken up in the order of their lines, so that each line looks only at the tags open on it.
    std::stable_sort(_Waiting.begin(), _Waiting.end(),
                     [&](const Scan& a, const Scan& b) { return _Marks[a.mark].spot.line < _Marks[b.mark].spot.line; });
}

void AttributeSpots::Read(std::uint32_t number, std::string_view line, std::vector<std::size_t>& moved)
{
    for (; _Next < _Waiting.size() && _Marks[_Waiting[_Next].mark].spot.line <= number; ++_Next)
        if (_Marks[_Waiting[_Next].mark].spot.line == number)
            Begin(_Waiting[_Next], line);
    for (Scan& scan : _Open)
    {
        // The start is worked out from the mark's column on the tag's first line only, before a
        // hit overwrites that column; later lines are read from byte 0.
        std::size_t from = scan.phase == Phase::Waiting ? StartOf(scan, line) : 0;
        // The name first; then, for a value that both sides have, where the two versions part.
        while (scan.phase != Phase::Done && Step(scan, line, from))
        {
            _Marks[scan.mark].spot = SourceSpot{number, static_cast<std::uint32_t>(Utf8ColumnOfByte(line, scan.found))};
            // When the name and the change are on the same line, the index is added twice.
            moved.push_back(scan.mark);
            from = scan.resume;
        }
    }
    _Open.erase(std::remove_if(_Open.begin(), _Open.end(), [](const Scan& scan) { return scan.phase == Phase::Done; }),
                _Open.end());
}

void AttributeSpots::Begin(const Scan& scan, std::string_view line)
{
    const std::size_t at = Utf8ByteOfColumn(line, _Marks[scan.mark].spot.column);
    // The place of an attribute that an entity reference brought in is the reference's.
    if (at < line.size() && line[at] == '<')
        _Open.push_back(scan);
}

std::size_t AttributeSpots::StartOf(Scan& scan, std::string_view line)
{
    scan.phase = Phase::TagName;
    // Begin has checked that this byte is '<'; the scan starts just after it.
    return Utf8ByteOfColumn(line, _Marks[scan.mark].spot.column) + 1;
}

bool AttributeSpots::EndName(Scan& scan)
{
    const bool found = scan.name == _Marks[scan.mark].attribute;
    scan.name.clear();
    return found;
}

bool AttributeSpots::Step(Scan& scan, std::string_view line, std::size_t at)
{
    for (; at < line.size() && scan.phase != Phase::Done; ++at)
    {
        const char c = line[at];
        switch (scan.phase)
        {
        case Phase::TagName:
            scan.phase = IsBlank(c) ? Phase::Between : c == '>' || c == '/' ? Phase::Done : Phase::TagName;
            break;
        case Phase::Between:
            if (c == '>' || c == '/')
                scan.phase = Phase::Done;
            else if (!IsBlank(c))
            {
                scan.phase = Phase::Name;
                // Remembers the first byte of the name, since the match is known only at its end.
                scan.found = at;
                scan.name.assign(1, c);
            }
            break;
        case Phase::Name:
            if (IsBlank(c) || c == '=')
            {
                const bool found = EndName(scan);
                // The next phase is set before Found, so a scan that walks on resumes correctly.
                // With id="x" at byte 5, the '=' is at 7: Found gets 5 and 8, and the next Step
                // starts at the quote.
                scan.phase = c == '=' ? Phase::BeforeValue : Phase::AfterName;
                if (found)
                    return Found(scan, scan.found, at + 1);
            }
            else
                scan.name += c;
            break;
        case Phase::WalkValue:
            // Walked also returns true when it gives up, with the phase Done; only a scan still in
            // WalkValue has found the change.
            if (Walked(scan, line, at))
                return scan.phase == Phase::WalkValue && Found(scan, at, at);
            break;
        case Phase::AfterName: scan.phase = c == '=' ? Phase::BeforeValue : Phase::AfterName; break;
        case Phase::BeforeValue:
            if (c == '"' || c == '\'')
            {
                scan.quote = c;
                scan.phase = scan.walking ? Phase::WalkValue : Phase::Value;
            }
            break;
        // Only the quote that opened the value closes it, so a '>' or the other quote inside does
        // not end the tag or the value.
        case Phase::Value: scan.phase = c == scan.quote ? Phase::Between : Phase::Value; break;
        case Phase::Waiting:
        case Phase::Done: break;
        }
    }
    // The line's end is white space: it ends a name, and a value counts it as one space.
    if (scan.phase == Phase::Name)
    {
        scan.phase = Phase::AfterName;
        if (EndName(scan))
            return Found(scan, scan.found, line.size());
    }
    else if (scan.phase == Phase::TagName)
        scan.phase = Phase::Between;
    else if (scan.phase == Phase::WalkValue && scan.left == 0)
        return Found(scan, line.size(), line.size());
    else if (scan.phase == Phase::WalkValue)
        --scan.left;
    return false;
}

bool AttributeSpots::Found(Scan& scan, std::size_t at, std::size_t resume)
{
    // After the name, a value that both sides have is walked to where the versions part.
    const bool nameFound = !scan.walking;
    // The first call for a scan is the name and the second the change. With left at 0 the first
    // call is also the last, and the mark stays at the name.
    scan.walking = nameFound && scan.left > 0;
    if (!scan.walking)
        scan.phase = Phase::Done;
    scan.found = at;
    scan.resume = resume;
    return true;
}

bool AttributeSpots::Walked(Scan& scan, std::string_view line, std::size_t& at)
{
    // Tested before the closing quote, so that a value which is the start of the other is marked
    // at its end: for "ab" against "abc", left is 0 at the quote.
    if (scan.left == 0)
        return true;
    if (line[at] == scan.quote)
    {
        // The value ended before the versions part: the mark stays at the name.
        scan.phase = Phase::Done;
        return true;
    }
    std::size_t value = 0;
    std::size_t length = 1;
    // A reference is longer in the source than in the value: for &amp;, with a value of 1 and a
    // length of 5, left falls by 1 and at moves on by 4.
    if (line[at] == '&' && !TextSpots::Reference(line, at, value, length))
    {
        scan.phase = Phase::Done;
        return true;
    }
    if (line[at] != '&')
    {
        // Takes in the UTF-8 continuation bytes (10xxxxxx), so that a character is passed whole.
        while (at + length < line.size() && (static_cast<unsigned char>(line[at + length]) & 0xC0) == 0x80)
            ++length;
        value = length;
    }
    // The versions part inside this character, so the mark goes to its first byte: at is not
    // moved.
    if (value > scan.left)
        return true;
    scan.left -= value;
    // Stops on the character's last byte, because the loop in Step adds one more.
    at += length - 1;
    return false;
}
