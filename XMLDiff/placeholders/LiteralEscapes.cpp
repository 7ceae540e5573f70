#include "placeholders/LiteralEscapes.h"

#include <cstdlib>
#include <string>

namespace
{

constexpr std::string_view kOpening = "${qel.";

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

// The character a reference stands for, as far as "${qel." can tell: an ASCII character, or NUL for
// anything else (a character beyond ASCII, or an entity whose text is not known here).
char Referenced(std::string_view name)
{
    if (name == "lt")
        return '<';
    if (name == "gt")
        return '>';
    if (name == "amp")
        return '&';
    if (name == "apos")
        return '\'';
    if (name == "quot")
        return '"';
    if (name.size() < 2 || name[0] != '#')
        return '\0';
    const bool hex = name[1] == 'x';
    const std::string digits(name.substr(hex ? 2 : 1));
    const unsigned long code = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    return code > 0 && code < 0x80 ? static_cast<char>(code) : '\0';
}

} // namespace

std::vector<std::size_t> LiteralEscapes::Find(std::string_view document, Joins joins)
{
    LiteralEscapes escapes(document, joins);
    escapes.Scan();
    return std::move(escapes._Offsets);
}

void LiteralEscapes::Scan()
{
    std::size_t at = 0;
    while (at < _Document.size())
    {
        if (_Document[at] == '<')
            at = Markup(at);
        else if (_Document[at] == '&')
            at = Reference(at);
        else
        {
            _Text.push_back(Read{_Document[at], at});
            ++at;
        }
    }
    EndText();
}

std::size_t LiteralEscapes::Markup(std::size_t at)
{
    if (StartsWith(_Document, at, "<![CDATA["))
        return Cdata(at);
    if (StartsWith(_Document, at, "<!--"))
    {
        if (!_Joins.comments)
            EndText();
        const std::size_t end = _Document.find("-->", at + 4);
        return end == std::string_view::npos ? _Document.size() : end + 3;
    }
    EndText();
    if (StartsWith(_Document, at, "<!DOCTYPE"))
        return DocumentType(at);
    if (StartsWith(_Document, at, "<?"))
    {
        const std::size_t end = _Document.find("?>", at + 2);
        return end == std::string_view::npos ? _Document.size() : end + 2;
    }
    if (StartsWith(_Document, at, "</"))
    {
        const std::size_t end = _Document.find('>', at);
        return end == std::string_view::npos ? _Document.size() : end + 1;
    }
    return StartTag(at);
}

// Each attribute value is a text of its own.
std::size_t LiteralEscapes::StartTag(std::size_t at)
{
    for (++at; at < _Document.size() && _Document[at] != '>'; ++at)
    {
        const char quote = _Document[at];
        if (quote != '"' && quote != '\'')
            continue;
        for (++at; at < _Document.size() && _Document[at] != quote;)
        {
            if (_Document[at] == '&')
                at = Reference(at);
            else
                _Text.push_back(Read{_Document[at], at++});
        }
        EndText();
    }
    return at + 1;
}

std::size_t LiteralEscapes::Reference(std::size_t at)
{
    const std::size_t end = _Document.find(';', at);
    if (end == std::string_view::npos)
        return _Document.size();
    _Text.push_back(Read{Referenced(_Document.substr(at + 1, end - at - 1)), at});
    return end + 1;
}

std::size_t LiteralEscapes::Cdata(std::size_t at)
{
    if (!_Joins.cdataMarks)
        EndText();
    const std::size_t from = at + 9;
    std::size_t end = _Document.find("]]>", from);
    if (end == std::string_view::npos)
        end = _Document.size();
    for (std::size_t inside = from; inside < end; ++inside)
        _Text.push_back(Read{_Document[inside], inside});
    if (!_Joins.cdataMarks)
        EndText();
    return end + 3;
}

// The internal subset may hold quoted '>' and '['; it ends at the first ']' outside quotes.
std::size_t LiteralEscapes::DocumentType(std::size_t at)
{
    char quote = 0;
    bool subset = false;
    for (; at < _Document.size(); ++at)
    {
        const char c = _Document[at];
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            subset = true;
        else if (c == ']')
            subset = false;
        else if (c == '>' && !subset)
            return at + 1;
    }
    return at;
}

void LiteralEscapes::EndText()
{
    for (std::size_t at = 0; at + kOpening.size() <= _Text.size(); ++at)
    {
        std::size_t matched = 0;
        while (matched < kOpening.size() && _Text[at + matched].c == kOpening[matched])
            ++matched;
        if (matched == kOpening.size())
            _Offsets.push_back(_Text[at].at);
    }
    _Text.clear();
}
