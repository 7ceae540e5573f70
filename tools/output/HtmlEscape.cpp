/*
 * Makes text fit for HTML and XML by handing AppendUtf8Escaped two functions: one that measures a
 * multi-byte sequence and one that writes a single ASCII character. HtmlEscaped wraps the
 * appending form for callers that build strings by concatenation.
 */
#include "output/HtmlEscape.h"

#include "output/Utf8Sequences.h"

namespace
{

// A UTF-8 sequence as Utf8SequenceLength has it, but for U+FFFE and U+FFFF, which XML cannot hold.
std::size_t SequenceLength(std::string_view text)
{
    const std::size_t length = Utf8SequenceLength(text);
    // U+FFFE is EF BF BE and U+FFFF is EF BF BF, so masking the last bit tests for both at once.
    if (length == 3 && text[0] == '\xEF' && text[1] == '\xBF' && (static_cast<unsigned char>(text[2]) & 0xFE) == 0xBE)
        return 0;
    return length;
}

void AppendAscii(std::string& out, char character)
{
    switch (character)
    {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '"': out += "&quot;"; return;
    case '\'': out += "&#39;"; return;
    case '\t': out += '\t'; return;
    default: break;
    }
    const auto code = static_cast<unsigned char>(character);
    if (code < 0x20 || code == 0x7F)
    {
        // U+2400 + code, and U+2421 for DEL: E2 90 80 + code.
        const unsigned picture = code == 0x7F ? 0x21 : code;
        // For example, escape (0x1B) becomes E2 90 9B, which is U+241B.
        out += '\xE2';
        out += static_cast<char>(0x90 + (picture >> 6));
        out += static_cast<char>(0x80 + (picture & 0x3F));
        return;
    }
    out += character;
}

} // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text)
{
    AppendUtf8Escaped(out, text, SequenceLength, AppendAscii);
}

std::string HtmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendHtmlEscaped(out, text);
    return out;
}
