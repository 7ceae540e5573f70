#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 sequence at the start of text, or 0 when it is not one (overlong forms,
// surrogates and code points beyond U+10FFFF included).
inline std::size_t Utf8SequenceLength(std::string_view text)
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
    return length;
}

// Appends text with each ASCII character through appendAscii, each sequence that sequenceLength
// accepts as it is, and U+FFFD for each byte that starts none, so that the output is UTF-8
// whatever the input.
template <class SequenceLength, class AppendAscii>
void AppendUtf8Escaped(std::string& out, std::string_view text, SequenceLength sequenceLength, AppendAscii appendAscii)
{
    while (!text.empty())
    {
        const std::size_t length = sequenceLength(text);
        if (length == 0)
        {
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
            continue;
        }
        if (length == 1)
            appendAscii(out, text[0]);
        else
            out.append(text.substr(0, length));
        text.remove_prefix(length);
    }
}

// The byte of UTF-8 text where a column (from 1) stands: columns count characters, so each
// character of several bytes before it moves it on.
inline std::size_t Utf8ByteOfColumn(std::string_view text, std::size_t column)
{
    std::size_t at = 0;
    for (std::size_t counted = 1; counted < column && at < text.size(); ++counted)
        do
            ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80);
    return at;
}

// The column (from 1) of a byte of UTF-8 text.
inline std::size_t Utf8ColumnOfByte(std::string_view text, std::size_t byte)
{
    std::size_t column = 1;
    for (std::size_t at = 0; at < byte && at < text.size(); ++at)
        column += (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 ? 1 : 0;
    return column;
}
