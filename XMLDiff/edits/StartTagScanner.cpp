/*
 * Records where each attribute of a start tag lies, without decoding or copying it. Scan steps by
 * the document's unit width, but the offsets it stores count bytes. Its results hold only after it
 * returns true, and Find searches those of the last scan, so it must be given the same document.
 */
#include "edits/StartTagScanner.h"

namespace
{
bool IsSpace(std::uint32_t unit) { return unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r'; }
} // namespace

bool StartTagScanner::Scan(const DocumentBytes& document, std::uint64_t begin, std::uint64_t end)
{
    _Attributes.clear();
    const std::uint64_t width = static_cast<std::uint64_t>(document.unitWidth);
    if (end > document.bytes.size() || begin + width > end || document.UnitAt(begin) != '<')
        return false;
    const auto unit = [&](std::uint64_t at) { return document.UnitAt(static_cast<std::size_t>(at)); };
    std::uint64_t at = begin + width;
    while (at < end && !IsSpace(unit(at)) && unit(at) != '/' && unit(at) != '>')
        at += width;
    for (;;)
    {
        Attribute attribute;
        attribute.spaceBegin = at;
        while (at < end && IsSpace(unit(at)))
            at += width;
        if (at >= end)
            return false;
        if (unit(at) == '/' || unit(at) == '>')
        {
            // This is where the white space before the close begins, or the close itself if there
            // is none: 8 for <a b="c" />, whose '/' is at 9.
            _CloseAt = attribute.spaceBegin;
            return true;
        }
        attribute.nameBegin = at;
        while (at < end && !IsSpace(unit(at)) && unit(at) != '=')
            at += width;
        attribute.nameEnd = at;
        // Skips '=' and any white space around it; the quote found here is the only one that ends
        // the value.
        while (at < end && unit(at) != '"' && unit(at) != '\'')
            at += width;
        if (at >= end)
            return false;
        attribute.quote = static_cast<char>(unit(at));
        attribute.valueBegin = at + width;
        at = attribute.valueBegin;
        while (at < end && unit(at) != static_cast<std::uint32_t>(attribute.quote))
            at += width;
        if (at >= end)
            return false;
        attribute.valueEnd = at;
        at += width;
        _Attributes.push_back(attribute);
    }
}

const StartTagScanner::Attribute* StartTagScanner::Find(const DocumentBytes& document, const std::string& name) const
{
    for (const Attribute& attribute : _Attributes)
    {
        const std::size_t length = static_cast<std::size_t>(attribute.nameEnd - attribute.nameBegin);
        // The lengths are in bytes, so name must be in the document's encoding. The pointer
        // returned is valid until the next Scan.
        if (length == name.size() && document.bytes.compare(attribute.nameBegin, length, name) == 0)
            return &attribute;
    }
    return nullptr;
}
