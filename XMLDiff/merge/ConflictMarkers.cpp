/*
 * Writes both sides of a merge conflict into the bytes of a merged document, either around one
 * range (Replace) or as the entire content (Whole). Offsets count bytes in the document's
 * encoding, so markers, blanks and newlines pass through Encoded before they are compared or
 * inserted. Our side arrives in that encoding, theirs in UTF-8; if theirs cannot be converted,
 * both methods return false and leave the merged text as it was.
 */
#include "merge/ConflictMarkers.h"

std::string ConflictMarkers::Encoded(const std::string& utf8) const
{
    std::string bytes;
    _Codec.FromUtf8(utf8, true, bytes);
    return bytes;
}

bool ConflictMarkers::IsUnit(const std::string& bytes, std::size_t at, const char* character) const
{
    const std::string unit = Encoded(character);
    return at + unit.size() <= bytes.size() && bytes.compare(at, unit.size(), unit) == 0;
}

// Steps back over blanks, one encoded character at a time. The start is moved even when the result
// is false, so the caller must then reset it; LineEnd does the same with its end.
bool ConflictMarkers::LineStart(const std::string& bytes, std::size_t at, std::size_t& start) const
{
    const std::size_t width = Encoded(" ").size();
    start = at;
    while (start >= width && (IsUnit(bytes, start - width, " ") || IsUnit(bytes, start - width, "\t")))
        start -= width;
    return start < width || IsUnit(bytes, start - width, "\n");
}

bool ConflictMarkers::LineEnd(const std::string& bytes, std::size_t at, std::size_t& end) const
{
    const std::size_t width = Encoded(" ").size();
    end = at;
    while (end < bytes.size() && (IsUnit(bytes, end, " ") || IsUnit(bytes, end, "\t") || IsUnit(bytes, end, "\r")))
        end += width;
    // A carriage return before the newline belongs to the line's end.
    while (end > at && IsUnit(bytes, end - width, "\r"))
        end -= width;
    return end >= bytes.size() || IsUnit(bytes, end, "\n") || IsUnit(bytes, end, "\r");
}

std::string ConflictMarkers::Instruction(std::string label)
{
    // A label's "?>" would end the instruction early.
    for (std::size_t end = label.find("?>"); end != std::string::npos; end = label.find("?>", end))
        label.replace(end, 2, "? >");
    // Each replacement leaves no "?>" at its position, so the search moves on: "a?>b" becomes "a?
    // >b".
    return label;
}

std::string ConflictMarkers::Marker(char character, const std::string& label) const
{
    return std::string(_Options.markerSize, character) + (label.empty() ? std::string() : " " + label);
}

bool ConflictMarkers::Replace(std::string& merged, std::size_t at, std::size_t length, const std::string& ours,
                              const std::string& theirsUtf8, bool roots) const
{
    std::string theirs;
    if (!_Codec.FromUtf8(theirsUtf8, true, theirs))
        return false;
    if (_Options.style == qelxml::ConflictStyle::Xml)
    {
        std::string block = Encoded("<?qelxmlmerge " + Instruction(_Options.oursLabel) + "?>") + ours +
                            Encoded("<?qelxmlmerge =======?>") + theirs +
                            Encoded("<?qelxmlmerge " + Instruction(_Options.theirsLabel) + "?>");
        // A well-formed document has a single root element, so two differing roots need one
        // element around them.
        if (roots)
            block = Encoded("<" + std::string(kRootsElement) + ">") + block +
                    Encoded("</" + std::string(kRootsElement) + ">");
        merged.replace(at, length, block);
        return true;
    }
    std::size_t start = at;
    std::size_t end = at + length;
    const bool startsLine = LineStart(merged, at, start);
    const bool endsLine = LineEnd(merged, at + length, end);
    // For "  <a/>" alone on its line, with at 2 and length 4, the range grows to 0 up to 6 and the
    // two blanks are repeated before each side. The newline after it stays and ends the closing
    // marker's line.
    const std::string indentation = startsLine ? merged.substr(start, at - start) : std::string();
    if (!startsLine)
        start = at;
    if (!endsLine)
        end = at + length;
    const std::string newline = Encoded(_Newline);
    std::string block = startsLine ? std::string() : newline;
    block += Encoded(Marker('<', _Options.oursLabel)) + newline + indentation + ours + newline;
    block += Encoded(Marker('=', std::string())) + newline + indentation + theirs + newline;
    block += Encoded(Marker('>', _Options.theirsLabel));
    // Text that follows on the same line must not join the closing marker, so it moves to a line
    // of its own.
    if (!endsLine)
        block += newline + indentation;
    merged.replace(start, end - start, block);
    return true;
}

bool ConflictMarkers::Whole(const std::string& ours, const std::string& theirsUtf8, std::string& merged) const
{
    std::string theirs;
    if (!_Codec.FromUtf8(theirsUtf8, true, theirs))
        return false;
    const std::string newline = Encoded(_Newline);
    // Adds a newline only where the text lacks one, so that the next marker starts a line; an
    // empty side becomes one empty line.
    const auto line = [&](const std::string& text)
    {
        return text.size() >= newline.size() && text.compare(text.size() - newline.size(), newline.size(), newline) == 0
                   ? text
                   : text + newline;
    };
    merged = Encoded(Marker('<', _Options.oursLabel)) + newline + line(ours) + Encoded(Marker('=', "")) + newline +
             line(theirs) + Encoded(Marker('>', _Options.theirsLabel)) + newline;
    return true;
}
