/*
 * Turns the text of one name in a pattern into a test and applies that test to the names of a
 * document. Reading advances a position shared with the caller, which goes on from where the name
 * ended or reports that position as the fault. A name given with or without a prefix is at first
 * compared as written; binding rewrites it into a namespace URI and a local name, after which its
 * prefix no longer matters. Where names compare by namespace, binding therefore comes after
 * reading and before matching.
 */
#include "rules/NameTest.h"

#include "rules/NamespaceBindings.h"
#include "string/QELUnicodeString.h"

namespace
{

std::string Utf8(std::u16string_view units) { return QELUnicodeString(units.data(), units.size()).ToUTF8(); }

std::u16string Utf16(std::string_view utf8)
{
    const QELUnicodeString text(utf8.data(), utf8.size());
    return std::u16string(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

// Bytes of UTF-8 beyond ASCII are taken as name characters, as XML takes most of them.
bool StartsName(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool InName(char c) { return StartsName(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// Looks only at the first character and for colons, so name has to be a run that WordAt has
// already limited to name characters; '1a' and 'p:a' both fail here.
bool IsNCName(std::string_view name)
{
    return !name.empty() && StartsName(name.front()) && name.find(':') == std::string_view::npos;
}

// The pattern's own punctuation, white space and the end: where a name was expected, they mean
// that it is missing rather than that the pattern strays from the language.
bool EndsName(std::string_view text, std::size_t at)
{
    // Tested first, since there is no text[at] to read at the end of the text.
    if (at >= text.size())
        return true;
    const char c = text[at];
    return c == '/' || c == '[' || c == ']' || c == '@' || c == '=' || c == '\'' || c == '"' || c == ' ' || c == '\t' ||
           c == '\n' || c == '\r';
}

// The run of name characters and colons from at on.
std::string_view WordAt(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && (InName(text[end]) || text[end] == ':'))
        ++end;
    return text.substr(at, end - at);
}

// The result is always false, so that a reader can return it directly; star changes only the
// wording.
bool MissingName(std::string_view text, std::size_t at, bool star, std::string& why)
{
    // The quoted byte is always ASCII: WordAt takes bytes from 0x80 up as name characters, so the
    // message never holds part of a longer character.
    if (EndsName(text, at))
        why = star ? "expected a name or '*'" : "expected a name";
    else
        why = "'" + std::string(1, text[at]) + "' is not part of the pattern language";
    return false;
}

// A local name after '*:' or '{uri}'.
bool ReadLocalName(std::string_view text, std::size_t& at, std::u16string& local, std::string& why)
{
    const std::string_view word = WordAt(text, at);
    if (word.empty())
        return MissingName(text, at, false, why);
    // at has not moved yet, so the caller reports the start of the word.
    if (!IsNCName(word))
    {
        why = "'" + std::string(word) + "' is not a name";
        return false;
    }
    local = Utf16(word);
    at += word.size();
    return true;
}

} // namespace

bool IsNamespaceDeclarationName(std::u16string_view qualified) noexcept
{
    return qualified == u"xmlns" || qualified.substr(0, 6) == u"xmlns:";
}

bool NameTest::Read(std::string_view text, std::size_t& at, bool star, NameTest& test, std::string& why)
{
    if (star && text.substr(at, 1) == "*")
    {
        // '*' alone accepts any name, but '*:' must be followed by a local name, so a text ending
        // in '*:' fails rather than reading as '*'.
        if (text.substr(at + 1, 1) != ":")
        {
            ++at;
            test = Anything();
            return true;
        }
        at += 2;
        std::u16string local;
        if (!ReadLocalName(text, at, local, why))
            return false;
        test = AnyNamespace(std::move(local));
        return true;
    }
    if (text.substr(at, 1) == "{")
    {
        const std::size_t close = text.find('}', at);
        if (close == std::string_view::npos)
        {
            why = "the namespace URI is not closed with '}'";
            return false;
        }
        // For {urn:a}item read from 0, close is 6: the URI is the 5 bytes from 1 on, and the local
        // name starts at 7. {}item gives an empty URI, which means no namespace.
        const std::u16string uri = Utf16(text.substr(at + 1, close - at - 1));
        at = close + 1;
        std::u16string local;
        if (!ReadLocalName(text, at, local, why))
            return false;
        test = Expanded(uri, std::move(local));
        return true;
    }
    const std::string_view word = WordAt(text, at);
    if (word.empty())
        return MissingName(text, at, star, why);
    // Without a colon the whole word must be a name, with one both halves must be: 'p:item'
    // passes, while 'p:', ':item' and 'a:b:c' do not.
    const std::size_t colon = word.find(':');
    const bool qualified = colon == std::string_view::npos
                               ? IsNCName(word)
                               : IsNCName(word.substr(0, colon)) && IsNCName(word.substr(colon + 1)) &&
                                     word.find(':', colon + 1) == std::string_view::npos;
    if (!qualified)
    {
        why = "'" + std::string(word) + "' is not a name";
        return false;
    }
    test = Written(Utf16(word));
    at += word.size();
    return true;
}

NameTest NameTest::Written(std::u16string qualified)
{
    NameTest test;
    test._Kind = Kind::Written;
    test._Name = std::move(qualified);
    return test;
}

NameTest NameTest::Expanded(std::u16string uri, std::u16string local)
{
    NameTest test;
    test._Kind = Kind::Expanded;
    test._Name = std::move(local);
    test._URI = std::move(uri);
    return test;
}

NameTest NameTest::AnyNamespace(std::u16string local)
{
    NameTest test;
    test._Kind = Kind::AnyNamespace;
    test._Name = std::move(local);
    return test;
}

bool NameTest::Matches(const PatternName& name) const noexcept
{
    // Written disregards the URI and Expanded the prefix: p:item and q:item with the same URI
    // differ under the first and agree under the second.
    switch (_Kind)
    {
    case Kind::Anything: return true;
    case Kind::Written: return name.qualified == _Name;
    case Kind::Expanded: return name.local == _Name && name.uri == _URI;
    case Kind::AnyNamespace: return name.local == _Name;
    }
    return false;
}

bool NameTest::Bind(const NamespaceBindings& bindings, std::string& error)
{
    // Only written names depend on prefixes. A test that is already expanded stays as it is, so
    // binding it again changes nothing.
    if (_Kind != Kind::Written || IsNamespaceDeclarationName(_Name))
        return true;
    const std::size_t colon = _Name.find(u':');
    // The bindings are not asked here, so a default namespace declaration has no effect on a name
    // without a prefix.
    if (colon == std::u16string::npos)
    {
        *this = Expanded(std::u16string(), _Name);
        return true;
    }
    const std::u16string_view prefix = std::u16string_view(_Name).substr(0, colon);
    // Filled only when the outcome is Bound, and then a view into the bindings; the test keeps a
    // copy of its own.
    std::u16string_view uri;
    switch (bindings.Resolve(prefix, uri))
    {
    case NamespaceBindings::Outcome::Bound: break;
    case NamespaceBindings::Outcome::Unbound:
        error = "the prefix '" + Utf8(prefix) +
                "' is not bound: declare it in the first document or give it with --namespace";
        return false;
    case NamespaceBindings::Outcome::Ambiguous:
        error = "the first document binds the prefix '" + Utf8(prefix) +
                "' to more than one namespace: give it with --namespace";
        return false;
    }
    *this = Expanded(std::u16string(uri), _Name.substr(colon + 1));
    return true;
}
