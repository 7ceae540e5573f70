/*
 * Classifies a value as a placeholder, a plain value or a misuse of the placeholder opening. Read
 * does the classifying, with Mentioned as its quick way out for values that hold no opening. A
 * value that comes back as None may still hold escapes, which Unescaped turns into the literal
 * text to compare.
 */
#include "placeholders/Placeholder.h"

#include "XmlSpace.h"

namespace
{

constexpr std::u16string_view kOpening = u"${qel.";
constexpr std::u16string_view kEscapedOpening = u"$${qel.";

bool StartsWith(std::u16string_view text, std::u16string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::u16string_view text, std::u16string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// True when every "${qel." of a value is escaped as "$${qel.".
bool OnlyEscaped(std::u16string_view value)
{
    for (std::size_t at = value.find(kOpening); at != std::u16string_view::npos; at = value.find(kOpening, at + 1))
        if (at == 0 || value[at - 1] != u'$')
            return false;
    return true;
}

} // namespace

bool Placeholder::Mentioned(std::u16string_view value) noexcept
{
    return value.find(kOpening) != std::u16string_view::npos;
}

// The whole forms are tried first, and only then is a remaining opening judged: "$${qel.number}"
// is None because its opening is escaped, while "id ${qel.number}" is Malformed.
Placeholder Placeholder::Read(std::u16string_view value)
{
    Placeholder placeholder;
    if (!Mentioned(value))
        return placeholder;
    const std::u16string_view whole = TrimmedOfXmlSpace(value);
    if (whole == u"${qel.ignore}")
        placeholder.kind = Kind::Ignore;
    else if (whole == u"${qel.number}")
        placeholder.kind = Kind::Number;
    else if (whole == u"${qel.datetime}")
        placeholder.kind = Kind::DateTime;
    else if (StartsWith(whole, u"${qel.matches(") && EndsWith(whole, u")}") &&
             whole.size() >= std::u16string_view(u"${qel.matches()}").size())
    {
        placeholder.kind = Kind::Matches;
        const std::size_t from = std::u16string_view(u"${qel.matches(").size();
        // Drops the final ")}": for "${qel.matches(a+)}", 18 units long, from is 14 and the length
        // 18 - 14 - 2 = 2, giving "a+". The result is a view into value, not a copy.
        placeholder.expression = whole.substr(from, whole.size() - from - 2);
    }
    else if (!OnlyEscaped(value))
        placeholder.kind = Kind::Malformed;
    return placeholder;
}

std::u16string Placeholder::Unescaped(std::u16string_view value)
{
    std::u16string plain;
    plain.reserve(value.size());
    for (std::size_t at = 0; at < value.size();)
    {
        if (value[at] == u'$' && StartsWith(value.substr(at), kEscapedOpening))
        {
            // Seven units are read and six written. In "$$${qel." the first '$' is copied alone,
            // then the escape matches at 1, giving "$${qel.".
            plain.append(kOpening);
            at += kEscapedOpening.size();
            continue;
        }
        plain.push_back(value[at++]);
    }
    return plain;
}
