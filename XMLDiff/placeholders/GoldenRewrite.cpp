#include "placeholders/GoldenRewrite.h"

#include "placeholders/LiteralEscapes.h"
#include "placeholders/MarkupScanner.h"

#include <algorithm>
#include <cctype>

namespace
{

// One replacement in the actual bytes: [from, to) becomes text.
struct Splice
{
    std::size_t from = 0;
    std::size_t to = 0;
    std::string text;
};

// True when the bytes are UTF-8 as far as line and column arithmetic needs: no UTF-16 byte order
// mark, no NUL, and no declared encoding but UTF-8 or ASCII.
bool ReadsAsUtf8(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos)
        return false;
    if (text.substr(0, 5) != "<?xml")
        return true;
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return true;
    const std::size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string_view::npos)
        return false;
    const std::size_t close = declaration.find(declaration[quote], quote + 1);
    std::string name(declaration.substr(quote + 1, close - quote - 1));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii";
}

bool TextSplice(const MarkupScanner& golden, std::string_view goldenText, const MarkupScanner& actual,
                const MatchedPlaceholder& placeholder, Splice& splice)
{
    const std::size_t from1 = golden.OffsetOf(placeholder.first.line, placeholder.first.column);
    const std::size_t from2 = actual.OffsetOf(placeholder.second.line, placeholder.second.column);
    if (from1 == MarkupScanner::npos || from2 == MarkupScanner::npos)
        return false;
    const std::size_t to1 = golden.TextEnd(from1);
    const std::size_t to2 = actual.TextEnd(from2);
    if (to1 == MarkupScanner::npos || to2 == MarkupScanner::npos)
        return false;
    const std::size_t start1 = golden.TextStart(from1);
    const std::size_t start2 = actual.TextStart(from2);
    const std::string_view text = goldenText.substr(start1, to1 - start1);
    // Where CDATA marks count, a text is all in a section or all out of one; written from one into
    // the other, markup characters would change what it says.
    if (golden.InsideCData(start1) != actual.InsideCData(start2) && text.find_first_of("<&]") != std::string_view::npos)
        return false;
    splice = Splice{start2, to2, std::string(text)};
    return true;
}

bool AttributeSplice(const MarkupScanner& golden, std::string_view goldenText, const MarkupScanner& actual,
                     const MatchedPlaceholder& placeholder, Splice& splice)
{
    const std::size_t tag1 = golden.OffsetOf(placeholder.first.line, placeholder.first.column);
    const std::size_t tag2 = actual.OffsetOf(placeholder.second.line, placeholder.second.column);
    std::size_t from1 = 0;
    std::size_t to1 = 0;
    if (tag1 == MarkupScanner::npos || tag2 == MarkupScanner::npos ||
        !golden.AttributeValue(tag1, placeholder.name1, from1, to1) ||
        !actual.AttributeValue(tag2, placeholder.name2, splice.from, splice.to))
        return false;
    splice.text = std::string(goldenText.substr(from1, to1 - from1));
    return true;
}

bool ContentSplice(const MarkupScanner& golden, std::string_view goldenText, const MarkupScanner& actual,
                   const MatchedPlaceholder& placeholder, Splice& splice)
{
    const std::size_t tag1 = golden.OffsetOf(placeholder.first.line, placeholder.first.column);
    const std::size_t tag2 = actual.OffsetOf(placeholder.second.line, placeholder.second.column);
    if (tag1 == MarkupScanner::npos || tag2 == MarkupScanner::npos)
        return false;
    bool empty1 = false;
    bool empty2 = false;
    const std::size_t content1 = golden.StartTagEnd(tag1, empty1);
    const std::size_t content2 = actual.StartTagEnd(tag2, empty2);
    if (content1 == MarkupScanner::npos || content2 == MarkupScanner::npos || empty1)
        return false;
    const std::size_t end1 = golden.ContentEnd(content1);
    if (end1 == MarkupScanner::npos)
        return false;
    const std::string content(goldenText.substr(content1, end1 - content1));
    if (empty2)
    {
        // <x/> becomes <x>CONTENT</x>.
        splice = Splice{content2 - 2, content2, ">" + content + "</" + std::string(actual.TagName(tag2)) + ">"};
        return true;
    }
    const std::size_t end2 = actual.ContentEnd(content2);
    if (end2 == MarkupScanner::npos)
        return false;
    splice = Splice{content2, end2, content};
    return true;
}

// The splices that write back, as the golden document writes them, the placeholders actual matched.
std::vector<Splice> PlaceholderSplices(std::string_view golden, std::string_view actual,
                                       const std::vector<MatchedPlaceholder>& matched, TextJoins joins)
{
    std::vector<Splice> splices;
    if (matched.empty() || !ReadsAsUtf8(golden) || !ReadsAsUtf8(actual))
        return splices;
    const MarkupScanner goldenScanner(golden, joins);
    const MarkupScanner actualScanner(actual, joins);
    for (const MatchedPlaceholder& placeholder : matched)
    {
        Splice splice;
        bool found = false;
        switch (placeholder.kind)
        {
        case MatchedPlaceholder::Kind::Text:
            found = TextSplice(goldenScanner, golden, actualScanner, placeholder, splice);
            break;
        case MatchedPlaceholder::Kind::Attribute:
            found = AttributeSplice(goldenScanner, golden, actualScanner, placeholder, splice);
            break;
        case MatchedPlaceholder::Kind::Content:
            found = ContentSplice(goldenScanner, golden, actualScanner, placeholder, splice);
            break;
        }
        if (found)
            splices.push_back(std::move(splice));
    }
    return splices;
}

enum class Utf16Order
{
    None,
    LittleEndian,
    BigEndian
};

// UTF-16 in either byte order, from its byte order mark or its first '<'; None for UTF-32 too.
Utf16Order Utf16OrderOf(std::string_view document)
{
    if (document.size() < 4 || document.size() % 2 != 0 || (document[2] == '\0' && document[3] == '\0'))
        return Utf16Order::None;
    const std::string_view start = document.substr(0, 2);
    if (start == "\xFF\xFE" || start == std::string_view("<\0", 2))
        return Utf16Order::LittleEndian;
    if (start == "\xFE\xFF" || start == std::string_view("\0<", 2))
        return Utf16Order::BigEndian;
    return Utf16Order::None;
}

// A '$' before each literal "${qel." of actual's texts and attribute values: one byte where ASCII is
// one byte; in UTF-16, a unit found in the units narrowed to one byte each (any beyond ASCII as
// 0x80, which no literal holds). UTF-32 is left as it is.
std::vector<Splice> LiteralSplices(std::string_view actual, TextJoins joins)
{
    std::vector<Splice> escapes;
    if (actual.find('\0') == std::string_view::npos)
    {
        for (const std::size_t at : LiteralEscapes::Find(actual, joins))
            escapes.push_back(Splice{at, at, "$"});
        return escapes;
    }
    const Utf16Order order = Utf16OrderOf(actual);
    if (order == Utf16Order::None)
        return escapes;
    const bool little = order == Utf16Order::LittleEndian;
    std::string narrowed;
    narrowed.reserve(actual.size() / 2);
    for (std::size_t at = 0; at + 1 < actual.size(); at += 2)
    {
        const unsigned first = static_cast<unsigned char>(actual[at]);
        const unsigned second = static_cast<unsigned char>(actual[at + 1]);
        const unsigned unit = little ? first | second << 8 : first << 8 | second;
        narrowed.push_back(unit != 0 && unit < 0x80 ? static_cast<char>(unit) : '\x80');
    }
    const std::string dollar = little ? std::string("$\0", 2) : std::string("\0$", 2);
    for (const std::size_t at : LiteralEscapes::Find(narrowed, joins))
        escapes.push_back(Splice{2 * at, 2 * at, dollar});
    return escapes;
}

// Adds the escapes, in ascending order, that no splice replaces: what a splice writes comes from the
// golden document, already escaped.
void AddEscapes(const std::vector<Splice>& escapes, std::vector<Splice>& splices)
{
    std::sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.from < b.from; });
    const std::size_t placed = splices.size();
    std::size_t next = 0;
    for (const Splice& escape : escapes)
    {
        while (next < placed && splices[next].to <= escape.from)
            ++next;
        if (next == placed || escape.from < splices[next].from)
            splices.push_back(escape);
    }
}

} // namespace

std::string RewriteKeepingPlaceholders(std::string_view golden, std::string_view actual,
                                       const std::vector<MatchedPlaceholder>& matched, TextJoins joins,
                                       bool escapeLiterals)
{
    std::vector<Splice> splices = PlaceholderSplices(golden, actual, matched, joins);
    if (escapeLiterals)
        AddEscapes(LiteralSplices(actual, joins), splices);
    if (splices.empty())
        return std::string(actual);
    std::sort(splices.begin(), splices.end(),
              [](const Splice& a, const Splice& b) { return a.from < b.from || (a.from == b.from && a.to < b.to); });
    std::string rewritten;
    rewritten.reserve(actual.size());
    std::size_t at = 0;
    for (const Splice& splice : splices)
    {
        // Splices never overlap in a well-formed pair; one that would is left out rather than guessed at.
        if (splice.from < at)
            continue;
        rewritten.append(actual.substr(at, splice.from - at));
        rewritten.append(splice.text);
        at = splice.to;
    }
    rewritten.append(actual.substr(at));
    return rewritten;
}
