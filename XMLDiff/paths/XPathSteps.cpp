/*
 * Writes XPath steps as UTF-8 text from UTF-16 names. The element and attribute steps share one
 * scheme: a name without a URI is written directly, and any other becomes a wildcard with a test
 * of its local name and URI. Both parts of that test pass through the literal writer, which picks
 * quotes to suit the text. The Append functions add to the caller's string, and the functions that
 * return a string wrap them.
 */
#include "paths/XPathSteps.h"

#include "string/QELUnicodeString.h"

namespace
{

// Names and URIs are mostly ASCII: those are copied unit by unit.
void AppendUtf8(std::string& out, std::u16string_view units)
{
    // The first unit beyond ASCII sends the whole name to the converter. Nothing has been appended
    // by then, so no part is written twice.
    for (const char16_t unit : units)
        if (unit >= 0x80)
        {
            out += QELUnicodeString(units.data(), units.size()).ToUTF8();
            return;
        }
    out.append(units.begin(), units.end());
}

std::string Utf8(std::u16string_view units)
{
    std::string utf8;
    AppendUtf8(utf8, units);
    return utf8;
}

void AppendXPathLiteral(std::string& out, std::string_view text)
{
    // Apostrophes are the default quote; double quotes are used when the text holds an apostrophe
    // but no double quote. Only text with both goes on to concat().
    const char quote = text.find('\'') == std::string_view::npos ? '\'' : '"';
    if (quote == '\'' || text.find('"') == std::string_view::npos)
    {
        out += quote;
        out += text;
        out += quote;
        return;
    }
    // XPath 1.0 literals have no escapes: the apostrophes go in double quotes of their own.
    std::string joined = "concat(";
    std::size_t from = 0;
    while (from < text.size())
    {
        const bool apostrophes = text[from] == '\'';
        // Pieces alternate between runs of apostrophes and runs without any, and each holds at
        // least one character, so the loop always advances. The text it's "x" becomes
        // concat('it',"'",'s "x"').
        std::size_t to = apostrophes ? text.find_first_not_of('\'', from) : text.find('\'', from);
        if (to == std::string_view::npos)
            to = text.size();
        if (from > 0)
            joined += ",";
        const std::string_view piece = text.substr(from, to - from);
        joined += apostrophes ? "\"" + std::string(piece) + "\"" : "'" + std::string(piece) + "'";
        from = to;
    }
    // concat() takes at least two arguments.
    out += joined;
    out += joined.find(',') == std::string::npos ? ",'')" : ")";
}

// [local-name()='local' and namespace-uri()='uri']
void AppendExpandedNameTest(std::string& out, std::u16string_view uri, std::u16string_view local)
{
    out += "[local-name()=";
    AppendXPathLiteral(out, Utf8(local));
    out += " and namespace-uri()=";
    AppendXPathLiteral(out, Utf8(uri));
    out += ']';
}

} // namespace

std::string XPathLiteral(std::string_view text)
{
    std::string literal;
    AppendXPathLiteral(literal, text);
    return literal;
}

std::string ElementXPathStep(std::u16string_view uri, std::u16string_view local, std::uint32_t position)
{
    std::string step;
    AppendElementXPathStep(step, uri, local, position);
    return step;
}

void AppendElementXPathStep(std::string& out, std::u16string_view uri, std::u16string_view local,
                            std::uint32_t position)
{
    if (uri.empty())
        AppendUtf8(out, local);
    else
    {
        out += '*';
        AppendExpandedNameTest(out, uri, local);
    }
    // The position must follow the name test: it then counts only the siblings that passed. Placed
    // before it, [2] would pick the second child element of any name and test that one.
    out += '[';
    out += std::to_string(position);
    out += ']';
}

std::string AttributeXPathStep(std::u16string_view uri, std::u16string_view local)
{
    // No position is needed, as an element cannot hold two attributes of the same expanded name.
    std::string step = "@";
    if (uri.empty())
        AppendUtf8(step, local);
    else
    {
        step += '*';
        AppendExpandedNameTest(step, uri, local);
    }
    return step;
}

std::u16string_view LocalPart(std::u16string_view qualifiedName) noexcept
{
    const std::size_t colon = qualifiedName.find(u':');
    // Gives b for a:b, and the whole name when there is no colon. The result is a view into the
    // caller's characters, so it must not outlive them.
    return colon == std::u16string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}
