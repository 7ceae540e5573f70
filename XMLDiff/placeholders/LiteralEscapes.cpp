#include "placeholders/LiteralEscapes.h"

#include <algorithm>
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

std::vector<std::size_t> LiteralEscapes::Find(std::string_view document, TextJoins joins)
{
    LiteralEscapes escapes(document, joins);
    escapes.Scan(0, document.size());
    escapes.EndText();
    // An entity's value comes before its uses, and may be used more than once.
    std::vector<std::size_t>& offsets = escapes._Offsets;
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return std::move(offsets);
}

void LiteralEscapes::Scan(std::size_t from, std::size_t to)
{
    std::size_t at = from;
    while (at < to)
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
    const std::string_view name = _Document.substr(at + 1, end - at - 1);
    if (_Entities.count(name) != 0)
        Expand(name);
    else
        _Text.push_back(Read{Referenced(name), at});
    return end + 1;
}

// An entity's value, read where it is written, markup and all; one nested too deep to be sound is
// read as a character that is none of "${qel.".
void LiteralEscapes::Expand(std::string_view name)
{
    constexpr int kDeepest = 8;
    const auto [from, to] = _Entities.at(name);
    if (_Depth == kDeepest)
    {
        _Text.push_back(Read{'\0', from});
        return;
    }
    ++_Depth;
    Scan(from, to);
    --_Depth;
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

// The internal subset may hold quoted '>' and '['; it ends at the first ']' outside quotes. The
// general entities it declares are noted for their uses.
std::size_t LiteralEscapes::DocumentType(std::size_t at)
{
    char quote = 0;
    bool subset = false;
    for (; at < _Document.size(); ++at)
    {
        const char c = _Document[at];
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (subset && StartsWith(_Document, at, "<!ENTITY"))
            at = EntityDeclaration(at) - 1;
        else if (subset && StartsWith(_Document, at, "<!--"))
            at = std::min(_Document.find("-->", at + 4), _Document.size()) + 2;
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

// Notes <!ENTITY name "value">; a parameter entity or an external one is passed over.
std::size_t LiteralEscapes::EntityDeclaration(std::size_t at)
{
    const std::size_t nameStart = _Document.find_first_not_of(" \t\r\n", at + 8);
    const std::size_t nameEnd = _Document.find_first_of(" \t\r\n", nameStart);
    const std::size_t quote = _Document.find_first_not_of(" \t\r\n", nameEnd);
    if (quote == std::string_view::npos)
        return _Document.size();
    const char c = _Document[quote];
    if (c != '"' && c != '\'')
    {
        // A parameter entity, or an external one: find the declaration's end past its quoted parts.
        char inside = 0;
        for (at = quote; at < _Document.size(); ++at)
        {
            if (inside != 0)
                inside = _Document[at] == inside ? 0 : inside;
            else if (_Document[at] == '"' || _Document[at] == '\'')
                inside = _Document[at];
            else if (_Document[at] == '>')
                return at + 1;
        }
        return at;
    }
    const std::size_t close = _Document.find(c, quote + 1);
    if (close == std::string_view::npos)
        return _Document.size();
    _Entities.emplace(_Document.substr(nameStart, nameEnd - nameStart), std::make_pair(quote + 1, close));
    const std::size_t end = _Document.find('>', close);
    return end == std::string_view::npos ? _Document.size() : end + 1;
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
