/*
 * Escapes text for the places where markup can hold it, and reads written attribute values back.
 * The escaping functions each make one pass and replace only what would end or change the value at
 * that place. UnescapedAttributeValue goes the other way, with Reference resolving each reference
 * and AppendUtf8 encoding the numeric ones.
 */
#include "edits/MarkupText.h"

#include <cstdint>
#include <cstdlib>

namespace
{
void AppendUtf8(std::uint32_t code, std::string& out)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        // The lead byte holds the high bits and each later byte six more: 0xE9 becomes 0xC3 0xA9.
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The replacement of the reference "&name;" (name without the marks), or false for one unknown.
bool Reference(std::string_view name, std::string& out)
{
    static const struct
    {
        const char* name;
        char character;
    } kPredefined[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& entity : kPredefined)
        if (name == entity.name)
        {
            out += entity.character;
            return true;
        }
    // Numeric references need '#' and at least one more character; "#x41" is read as hexadecimal
    // 41 and gives 'A'. Nothing is appended on a false return, so the caller can still write the
    // '&' itself.
    if (name.size() < 2 || name[0] != '#')
        return false;
    const bool hex = name[1] == 'x';
    const std::string digits(name.substr(hex ? 2 : 1));
    AppendUtf8(static_cast<std::uint32_t>(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10)), out);
    return true;
}
} // namespace

std::string EscapedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>' && i >= 2 && text[i - 1] == ']' && text[i - 2] == ']')
            out += "&gt;";
        else if (c == '\r')
            out += "&#xD;";
        else
            out += c;
    }
    return out;
}

std::string CDataText(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0;;)
    {
        const std::size_t end = text.find("]]>", at);
        if (end == std::string_view::npos)
            return out.append(text.substr(at));
        // The cut falls between "]]" and '>', so neither section holds the whole mark: "a]]>b"
        // becomes "a]]]]><![CDATA[>b". The caller supplies the outermost opening and closing
        // marks.
        out.append(text.substr(at, end + 2 - at)).append("]]><![CDATA[");
        at = end + 2;
    }
}

std::string EscapedAttributeValue(std::string_view value, char quote)
{
    std::string out;
    out.reserve(value.size());
    for (const char c : value)
    {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == quote)
            out += quote == '"' ? "&quot;" : "&apos;";
        else if (c == '\t')
            out += "&#x9;";
        else if (c == '\n')
            out += "&#xA;";
        else if (c == '\r')
            out += "&#xD;";
        else
            out += c;
    }
    return out;
}

std::string UnescapedAttributeValue(std::string_view written)
{
    std::string out;
    for (std::size_t i = 0; i < written.size(); ++i)
    {
        const char c = written[i];
        if (c == '&')
        {
            // A replaced reference skips the white space step below, so "&#xA;" stays a line feed
            // while a bare one becomes a space. An unknown reference is copied as written,
            // starting with its '&'.
            const std::size_t end = written.find(';', i);
            if (end != std::string_view::npos && Reference(written.substr(i + 1, end - i - 1), out))
            {
                i = end;
                continue;
            }
        }
        // The carriage return of a pair is dropped and its line feed gives the space, so the pair
        // yields one space, not two.
        if (c == '\r' && i + 1 < written.size() && written[i + 1] == '\n')
            continue;
        out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }
    return out;
}
