/*
 * Colours XML one line at a time by walking it with a small state machine. ScanSyntax calls Step
 * until the line is used up, and Step takes the class of the next bytes from the state and moves
 * the state on, asking OpeningAt only while in plain text. The state is all that passes from line
 * to line, so the lines must be scanned in document order, none skipped.
 */
#include "output/HtmlSyntax.h"

namespace
{

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    // A prefix longer than the rest of text is compared with that shorter rest and so does not
    // match; at itself must not lie past the end, or compare throws.
    return text.compare(at, prefix.size(), prefix) == 0;
}

bool IsSpace(char character) { return character == ' ' || character == '\t' || character == '\r'; }

// How markup opens in text: its class, its length and the state it leaves; length 0 for none.
struct Opening
{
    char letter;
    std::size_t length;
    SyntaxState state;
};

Opening OpeningAt(std::string_view line, std::size_t at)
{
    if (line[at] != '<')
        return {kPlainClass, 0, SyntaxState::Text};
    // The two longer openings are tried before "<!", which is the start of both.
    if (StartsWith(line, at, "<!--"))
        return {'c', 4, SyntaxState::Comment};
    if (StartsWith(line, at, "<![CDATA["))
        return {'d', 9, SyntaxState::CData};
    if (StartsWith(line, at, "<?"))
        return {'p', 2, SyntaxState::Instruction};
    if (StartsWith(line, at, "<!"))
        return {'p', 2, SyntaxState::Declaration};
    // Closing tags come here too: the slash of "</a>" then gets the tag class as if it belonged to
    // the name.
    return {'t', 1, SyntaxState::TagName};
}

// The class of the byte at, and how many bytes share it; moves state on.
std::pair<char, std::size_t> Step(std::string_view line, std::size_t at, SyntaxState& state)
{
    const char c = line[at];
    switch (state)
    {
    case SyntaxState::Text:
    {
        const Opening opening = OpeningAt(line, at);
        if (opening.length == 0)
        {
            // The run up to the next '<' is taken at once. It is never empty, since the byte at is
            // not '<', so ScanSyntax moves forward.
            const std::size_t next = line.find('<', at);
            return {kPlainClass, (next == std::string_view::npos ? line.size() : next) - at};
        }
        state = opening.state;
        return {opening.letter, opening.length};
    }
    case SyntaxState::TagName:
    case SyntaxState::Markup:
        if (c == '>' || StartsWith(line, at, "/>"))
        {
            state = SyntaxState::Text;
            return {'t', c == '>' ? 1u : 2u};
        }
        if (IsSpace(c))
        {
            state = SyntaxState::Markup;
            return {kPlainClass, 1};
        }
        if (state == SyntaxState::TagName)
            return {'t', 1};
        // The state remembers which quote opened the value, so the other kind can stand inside it
        // without ending it.
        if (c == '"' || c == '\'')
            state = c == '"' ? SyntaxState::DoubleQuoted : SyntaxState::SingleQuoted;
        return {c == '"' || c == '\'' ? 'v' : c == '=' ? kPlainClass : 'a', 1};
    case SyntaxState::DoubleQuoted:
    case SyntaxState::SingleQuoted:
        if (c == (state == SyntaxState::DoubleQuoted ? '"' : '\''))
            state = SyntaxState::Markup;
        return {'v', 1};
    case SyntaxState::Comment:
    case SyntaxState::CData:
    case SyntaxState::Instruction:
    {
        const std::string_view close = state == SyntaxState::Comment ? "-->"
                                       : state == SyntaxState::CData ? "]]>"
                                                                     : "?>";
        const char letter = state == SyntaxState::Comment ? 'c' : state == SyntaxState::CData ? 'd' : 'p';
        // Bytes go one by one until the whole closing mark stands here; the mark then keeps the
        // class of what it closes.
        if (!StartsWith(line, at, close))
            return {letter, 1};
        state = SyntaxState::Text;
        return {letter, close.size()};
    }
    case SyntaxState::Declaration:
        if (c == '>')
            state = SyntaxState::Text;
        return {'p', 1};
    }
    return {kPlainClass, 1};
}

} // namespace

// For the line <a b="1"/> starting in Text, the classes come out as "tt a vvvtt": the space and
// the equals sign stay plain.
void ScanSyntax(std::string_view line, SyntaxState& state, std::string* classes)
{
    if (classes != nullptr)
        classes->assign(line.size(), kPlainClass);
    for (std::size_t at = 0; at < line.size();)
    {
        const auto [letter, length] = Step(line, at, state);
        if (classes != nullptr)
            classes->replace(at, length, length, letter);
        at += length;
    }
}
