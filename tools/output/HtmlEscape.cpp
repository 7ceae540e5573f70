#include "output/HtmlEscape.h"

namespace
{

// The length of the UTF-8 sequence at the start of text, or 0 when it is not one (overlong forms,
// surrogates, code points beyond U+10FFFF and U+FFFE, U+FFFF, which XML cannot hold, included).
std::size_t SequenceLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || length > text.size())
        return 0;
    for (std::size_t at = 1; at < length; ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            return 0;
    const auto second = static_cast<unsigned char>(length > 1 ? text[1] : 0);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
        return 0;
    if (lead == 0xEF && second == 0xBF && (static_cast<unsigned char>(text[2]) & 0xFE) == 0xBE)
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
    while (!text.empty())
    {
        const std::size_t length = SequenceLength(text);
        if (length == 0)
        {
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
            continue;
        }
        if (length == 1)
            AppendAscii(out, text[0]);
        else
            out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
}

std::string HtmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendHtmlEscaped(out, text);
    return out;
}
