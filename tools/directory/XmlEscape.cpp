/*
 * Escapes strings for XML text and attribute values in one pass. Escape asks AllowedSequence for
 * the length of the next character, then copies it, writes a reference for it, or substitutes the
 * replacement character when the length is 0.
 */
#include "directory/XmlEscape.h"

#include <cstddef>
#include <cstdint>

namespace
{

constexpr const char* kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at text[at] that XML allows, or 0.
std::size_t AllowedSequence(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(text[index]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return lead >= 0x20 || lead == '\t' || lead == '\n' || lead == '\r' ? 1 : 0;
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + length > text.size())
        return 0;
    // The mask keeps the lead byte's payload bits. For E2 82 AC the length is 3 and the mask 0x0F,
    // so code goes 0x2, 0x82, 0x20AC.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t index = 1; index < length; ++index)
    {
        if ((byte(at + index) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + index) & 0x3F);
    }
    // Indexed by length, this refuses overlong forms: C0 80 decodes to 0, below the 0x80 that two
    // bytes must reach.
    static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid = code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) &&
                       code != 0xFFFE && code != 0xFFFF;
    return valid ? length : 0;
}

std::string Escape(const std::string& text, bool attribute)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t length = AllowedSequence(text, at);
        if (length == 0)
        {
            escaped += kReplacement;
            // Only one byte is skipped, so valid text after a broken sequence survives: E2
            // followed by "A" gives the replacement character, then "A".
            ++at;
            continue;
        }
        // The lead byte of a longer sequence equals none of the characters tested here, so such a
        // sequence is copied whole.
        const char character = text[at];
        if (character == '&')
            escaped += "&amp;";
        else if (character == '<')
            escaped += "&lt;";
        else if (character == '>')
            escaped += "&gt;";
        else if (attribute && character == '"')
            escaped += "&quot;";
        else if (attribute && character == '\t')
            escaped += "&#9;";
        else if (attribute && character == '\n')
            escaped += "&#10;";
        else if (character == '\r')
            escaped += "&#13;";
        else
            escaped.append(text, at, length);
        at += length;
    }
    return escaped;
}

} // namespace

std::string EscapeXmlText(const std::string& text) { return Escape(text, false); }

std::string EscapeXmlAttribute(const std::string& value) { return Escape(value, true); }
