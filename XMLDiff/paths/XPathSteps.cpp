#include "paths/XPathSteps.h"

#include "string/QELUnicodeString.h"

namespace
{

std::string Utf8(std::u16string_view units) { return QELUnicodeString(units.data(), units.size()).ToUTF8(); }

// [local-name()='local' and namespace-uri()='uri']
std::string ExpandedNameTest(std::u16string_view uri, std::u16string_view local)
{
    return "[local-name()=" + XPathLiteral(Utf8(local)) + " and namespace-uri()=" + XPathLiteral(Utf8(uri)) + "]";
}

} // namespace

std::string XPathLiteral(std::string_view text)
{
    if (text.find('\'') == std::string_view::npos)
        return "'" + std::string(text) + "'";
    if (text.find('"') == std::string_view::npos)
        return "\"" + std::string(text) + "\"";
    // XPath 1.0 literals have no escapes: the apostrophes go in double quotes of their own.
    std::string joined = "concat(";
    std::size_t from = 0;
    while (from < text.size())
    {
        const bool apostrophes = text[from] == '\'';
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
    return joined + (joined.find(',') == std::string::npos ? ",'')" : ")");
}

std::string ElementXPathStep(std::u16string_view uri, std::u16string_view local, std::uint32_t position)
{
    std::string step = uri.empty() ? Utf8(local) : "*" + ExpandedNameTest(uri, local);
    return step + "[" + std::to_string(position) + "]";
}

std::string AttributeXPathStep(std::u16string_view uri, std::u16string_view local)
{
    return uri.empty() ? "@" + Utf8(local) : "@*" + ExpandedNameTest(uri, local);
}

std::u16string_view LocalPart(std::u16string_view qualifiedName) noexcept
{
    const std::size_t colon = qualifiedName.find(u':');
    return colon == std::u16string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}
