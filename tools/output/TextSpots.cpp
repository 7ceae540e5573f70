/*
 * Follows each mark's value through the document's lines until changeAt bytes of it are used up,
 * then moves the mark there. The constructor queues a walk for each such mark; Read opens the
 * walks that start on its line, lets Step advance the open ones, and drops those that are over.
 * Open walks carry their count from line to line, so lines must come in order and without gaps.
 * Walks refer to marks by index in the caller's vector, which must outlive this object and keep
 * its order.
 */
#include "output/TextSpots.h"

#include "output/Utf8Sequences.h"

#include <algorithm>
#include <cstdlib>

namespace
{
bool StartsAt(std::string_view line, std::size_t at, std::string_view text)
{
    // Needs at <= line.size(), or the unsigned subtraction wraps; Step calls it only below the
    // end.
    return line.size() - at >= text.size() && line.compare(at, text.size(), text) == 0;
}

// The bytes of a code point in UTF-8.
std::size_t Utf8Length(unsigned long code) { return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4; }
} // namespace

TextSpots::TextSpots(std::vector<SideMark>& marks) : _Marks(marks)
{
    // With changeAt 0 the versions part right at the start, so the mark already stands where it
    // should.
    for (std::size_t index = 0; index < _Marks.size(); ++index)
        if (_Marks[index].changeAt > 0 && _Marks[index].attribute.empty())
            _Waiting.push_back(Walk{index, _Marks[index].changeAt, false, false, 0, 0});
    // Sorted by line so that Read can go through the queue once, with _Next moving only forward.
    std::stable_sort(_Waiting.begin(), _Waiting.end(),
                     [&](const Walk& a, const Walk& b) { return _Marks[a.mark].spot.line < _Marks[b.mark].spot.line; });
}

void TextSpots::Read(std::uint32_t number, std::string_view line, std::vector<std::size_t>& moved)
{
    // Runs parallel to _Open: walks from earlier lines go on at byte 0, new ones at their mark's
    // column.
    std::vector<std::size_t> starts(_Open.size(), 0);
    for (; _Next < _Waiting.size() && _Marks[_Waiting[_Next].mark].spot.line <= number; ++_Next)
        if (_Marks[_Waiting[_Next].mark].spot.line == number)
        {
            _Open.push_back(_Waiting[_Next]);
            starts.push_back(Utf8ByteOfColumn(line, _Marks[_Waiting[_Next].mark].spot.column));
        }
    for (std::size_t index = 0; index < _Open.size(); ++index)
    {
        Walk& walk = _Open[index];
        if (!Step(walk, number, line, starts[index]) || walk.line == 0)
            continue;
        SideMark& mark = _Marks[walk.mark];
        // Overwriting the start is harmless to the queue, since _Next is already past this walk.
        mark.spot = SourceSpot{walk.line, static_cast<std::uint32_t>(Utf8ColumnOfByte(line, walk.at))};
        moved.push_back(walk.mark);
    }
    _Open.erase(std::remove_if(_Open.begin(), _Open.end(), [](const Walk& walk) { return walk.done; }), _Open.end());
}

bool TextSpots::Reference(std::string_view line, std::size_t at, std::size_t& value, std::size_t& length)
{
    const std::size_t end = line.find(';', at);
    if (end == std::string_view::npos)
        return false;
    const std::string name(line.substr(at + 1, end - at - 1));
    length = end + 1 - at;
    value = 1;
    if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
        return true;
    if (name.size() < 2 || name[0] != '#')
        return false;
    // For &#x20AC; the length is 8 and the value 3, the UTF-8 bytes of U+20AC.
    const bool hex = name[1] == 'x';
    value = Utf8Length(std::strtoul(name.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10));
    return true;
}

bool TextSpots::Step(Walk& walk, std::uint32_t number, std::string_view line, std::size_t at) const
{
    // Only in a text do references, CDATA marks and '<' have a meaning; in other kinds they count
    // as plain characters.
    const bool text = _Marks[walk.mark].kind == qelxml::DifferenceKind::Text;
    const auto over = [&](bool found)
    {
        walk.done = true;
        walk.line = found ? number : 0;
        walk.at = at;
        return true;
    };
    while (at < line.size())
    {
        // Tested before any markup, so a change right in front of a '<' is found and not given up.
        if (walk.left == 0)
            return over(true);
        if (text && walk.inCData && StartsAt(line, at, "]]>"))
        {
            walk.inCData = false;
            at += 3;
            continue;
        }
        if (text && !walk.inCData && StartsAt(line, at, "<![CDATA["))
        {
            walk.inCData = true;
            at += 9;
            continue;
        }
        if (text && !walk.inCData && line[at] == '<')
            return over(false);
        std::size_t value = 0;
        std::size_t length = 0;
        if (text && !walk.inCData && line[at] == '&')
        {
            if (!Reference(line, at, value, length))
                return over(false);
        }
        else
        {
            // Takes a character's continuation bytes with it, so that a mark never lands inside a
            // character.
            length = 1;
            while (at + length < line.size() && (static_cast<unsigned char>(line[at + length]) & 0xC0) == 0x80)
                ++length;
            value = length;
        }
        // The versions part inside this character or reference, so the mark goes to its start:
        // with 1 byte left before a three-byte character, it stands on that character. This also
        // keeps the subtraction below from wrapping.
        if (value > walk.left)
            return over(true);
        walk.left -= value;
        at += length;
    }
    // The change is at the line break itself, so the mark stands one past the last character.
    if (walk.left == 0)
        return over(true);
    // The line's break is one character of the value.
    --walk.left;
    return false;
}
