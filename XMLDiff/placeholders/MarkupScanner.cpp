/*
 * Answers questions about places in a document by scanning its bytes directly, without building a
 * tree. The constructor records where lines start, and OffsetOf uses that table to turn a line and
 * column into a byte offset, the kind of position the other methods start from. Nothing changes
 * after construction, so the methods can be called in any order. The text is held as a view, so
 * its bytes must outlive the scanner.
 */
#include "placeholders/MarkupScanner.h"

namespace
{

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// UTF-8 writes the second and later bytes of a character as 10xxxxxx, which is what the mask
// tests.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.substr(at, prefix.size()) == prefix;
}

} // namespace

MarkupScanner::MarkupScanner(std::string_view text, TextJoins joins) : _Text(text), _Joins(joins)
{
    _LineStarts.push_back(0);
    for (std::size_t at = 0; at < text.size(); ++at)
        if (text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n')))
            _LineStarts.push_back(at + 1);
}

std::size_t MarkupScanner::OffsetOf(std::uint32_t line, std::uint32_t column) const
{
    if (line == 0 || line > _LineStarts.size() || column == 0)
        return npos;
    std::size_t at = _LineStarts[line - 1];
    // Each step passes one whole character, whatever its length in bytes. With a two-byte
    // character at 0, then 'a' and 'b', column 3 takes two steps, from 0 to 2 and from 2 to 3.
    for (std::uint32_t count = 1; count < column && at < _Text.size(); ++count)
        do
            ++at;
        while (at < _Text.size() && IsContinuation(_Text[at]));
    return at < _Text.size() ? at : npos;
}

std::size_t MarkupScanner::SkipSpecial(std::size_t at) const
{
    // The opening decides the closing mark, because a '>' inside a comment or CDATA section does
    // not end it.
    std::string_view close = ">";
    if (StartsWith(_Text, at, "<!--"))
        close = "-->";
    else if (StartsWith(_Text, at, "<![CDATA["))
        close = "]]>";
    else if (StartsWith(_Text, at, "<?"))
        close = "?>";
    const std::size_t end = _Text.find(close, at + 2);
    return end == npos ? npos : end + close.size();
}

// A text read from a CDATA section starts right after the section's opening.
bool MarkupScanner::InsideCData(std::size_t at) const
{
    constexpr std::string_view kOpening = "<![CDATA[";
    // The size is tested first because the unsigned subtraction would wrap near the start of the
    // document.
    return at >= kOpening.size() && _Text.substr(at - kOpening.size(), kOpening.size()) == kOpening;
}

std::size_t MarkupScanner::TextStart(std::size_t from) const
{
    return _Joins.cdataMarks && InsideCData(from) ? from - std::string_view("<![CDATA[").size() : from;
}

std::size_t MarkupScanner::TextEnd(std::size_t from) const
{
    std::size_t at = from;
    if (InsideCData(from))
    {
        // Inside a section '<' is an ordinary character, so the section's end must be found before
        // looking for markup.
        at = _Text.find("]]>", from);
        if (at == npos || !_Joins.cdataMarks)
            return at;
        at += 3;
    }
    // With comments joined, the text at 0 of "a<!--x-->b</p>" meets '<' at 1, skips to 9 and ends
    // at 10; without joining it ends at 1.
    for (at = _Text.find('<', at); at != npos; at = _Text.find('<', at))
    {
        const bool joins = (_Joins.cdataMarks && StartsWith(_Text, at, "<![CDATA[")) ||
                           (_Joins.comments && StartsWith(_Text, at, "<!--"));
        if (!joins)
            return at;
        at = SkipSpecial(at);
        if (at == npos)
            return npos;
    }
    return npos;
}

std::size_t MarkupScanner::StartTagEnd(std::size_t tag, bool& empty) const
{
    char quote = 0;
    // A '>' within quotes does not end the tag, and only the quote character that opened a value
    // closes it.
    for (std::size_t at = tag + 1; at < _Text.size(); ++at)
    {
        const char c = _Text[at];
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
        {
            empty = _Text[at - 1] == '/';
            return at + 1;
        }
    }
    return npos;
}

std::string_view MarkupScanner::TagName(std::size_t tag) const
{
    std::size_t end = tag + 1;
    while (end < _Text.size() && !IsSpace(_Text[end]) && _Text[end] != '>' && _Text[end] != '/')
        ++end;
    return _Text.substr(tag + 1, end - tag - 1);
}

bool MarkupScanner::AttributeValue(std::size_t tag, std::string_view name, std::size_t& from, std::size_t& to) const
{
    bool empty = false;
    const std::size_t tagEnd = StartTagEnd(tag, empty);
    if (tagEnd == npos)
        return false;
    std::size_t at = tag + 1 + TagName(tag).size();
    while (at < tagEnd)
    {
        while (at < tagEnd && IsSpace(_Text[at]))
            ++at;
        const std::size_t nameStart = at;
        while (at < tagEnd && !IsSpace(_Text[at]) && _Text[at] != '=' && _Text[at] != '>' && _Text[at] != '/')
            ++at;
        const std::string_view written = _Text.substr(nameStart, at - nameStart);
        while (at < tagEnd && (IsSpace(_Text[at]) || _Text[at] == '='))
            ++at;
        // An empty name means the scan has reached '/' or '>', so no attributes are left. The
        // outputs are set only on success.
        if (written.empty() || at >= tagEnd || (_Text[at] != '"' && _Text[at] != '\''))
            return false;
        const std::size_t close = _Text.find(_Text[at], at + 1);
        if (close == npos || close >= tagEnd)
            return false;
        if (written == name)
        {
            from = at;
            to = close + 1;
            return true;
        }
        at = close + 1;
    }
    return false;
}

// Must not be asked about an empty-element tag: that has no content, and the scan would go on to
// the parent's end tag.
std::size_t MarkupScanner::ContentEnd(std::size_t content) const
{
    int depth = 0;
    for (std::size_t at = _Text.find('<', content); at != npos; at = _Text.find('<', at))
    {
        if (StartsWith(_Text, at, "<!") || StartsWith(_Text, at, "<?"))
            at = SkipSpecial(at);
        else if (StartsWith(_Text, at, "</"))
        {
            // An end tag met at depth 0 closes the element itself. In "x<b><c/></b></a>", <b>
            // raises the depth to 1, <c/> leaves it, </b> lowers it to 0 and </a> at 12 is the
            // result.
            if (depth-- == 0)
                return at;
            at = _Text.find('>', at);
        }
        else
        {
            bool empty = false;
            at = StartTagEnd(at, empty);
            depth += empty ? 0 : 1;
        }
        if (at == npos)
            return npos;
    }
    return npos;
}
