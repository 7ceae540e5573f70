/*
 * Records which prefix each prefixed attribute was written with, and which prefixes were declared
 * for which URIs, so that an expanded name can be turned back into its qualified form.
 * ForEachPrefixed walks a start tag's attributes for Note, NoteDeclarations and PrefixesOf, which
 * tell xmlns declarations from ordinary attributes. Entries refer to interned strings by index and
 * are searched by position, so they must be added in position order before QualifiedName is asked.
 */
#include "handler/AttributeNameBook.h"
#include "UnitsView.h"

#include "UnitHash.h"

#include <algorithm>
#include <functional>

namespace
{

std::string Utf8(std::u16string_view units) { return QELUnicodeString(units.data(), units.size()).ToUTF8(); }

} // namespace

std::uint64_t AttributeNameBook::KeyOf(std::u16string_view uri, std::u16string_view localName) noexcept
{
    const std::uint64_t hash = std::hash<std::u16string_view>()(uri);
    // The multiplication makes the order of the two hashes count. A plain xor would give 0
    // whenever URI and local name are equal, and one key for a pair and its swap.
    return (hash * UnitHash::kSpread) ^ std::hash<std::u16string_view>()(localName);
}

// Strings are not removed, so an index stays good as the book grows. The UINT32_MAX in unused
// recent slots fails the size test.
std::uint32_t AttributeNameBook::Intern(std::u16string_view text)
{
    // Attributes side by side mostly share their prefix and URI: the last few strings first.
    for (const std::uint32_t recent : _Recent)
        if (recent < _Strings.size() && _Strings[recent] == text)
            return recent;
    std::uint32_t index = 0;
    if (const auto found = _Indices.find(text); found != _Indices.end())
        index = found->second;
    else
    {
        index = static_cast<std::uint32_t>(_Strings.size());
        _Strings.emplace_back(text);
        // The key views the stored string, not text, whose characters may be gone after this call.
        _Indices.emplace(std::u16string_view(_Strings.back()), index);
    }
    // A ring of four: after slot 3 the next string overwrites slot 0. A hit among the recent
    // strings leaves the ring as it is.
    _Recent[_NextRecent] = index;
    _NextRecent = (_NextRecent + 1) % kRecent;
    return index;
}

void AttributeNameBook::NoteDeclaration(std::u16string_view prefix, std::u16string_view uri)
{
    // xmlns:p="" takes a binding back (XML 1.1): it binds nothing.
    if (uri.empty())
        return;
    // Held in 64 bits so that the shift by 32 keeps it: prefix 2 with URI 5 gives 0x200000005. The
    // set drops repeated declarations.
    const std::uint64_t prefixIndex = Intern(prefix);
    _Declarations.insert(prefixIndex << 32 | Intern(uri));
}

template <typename Noted>
void AttributeNameBook::ForEachPrefixed(QELISAXAttributes& attributes, Noted&& noted)
{
    std::int32_t length = 0;
    // A length that cannot be read ends the walk without a call; an attribute that cannot be read
    // is skipped further down, and the rest still go through.
    if (QELFailed(attributes.GetLength(length)))
        return;
    for (std::int32_t index = 0; index < length; ++index)
    {
        // Views where the list offers them; the four queries otherwise.
        QELSAXAttributeView view;
        // These stay alive until noted returns, because view may point into them.
        QELUnicodeString qName;
        QELUnicodeString uri;
        QELUnicodeString localName;
        QELUnicodeString value;
        if (QELFailed(attributes.GetView(index, view)) || view.QName == nullptr || view.URI == nullptr ||
            view.LocalName == nullptr || view.Value == nullptr)
        {
            if (QELFailed(attributes.GetQName(index, qName)) || QELFailed(attributes.GetURI(index, uri)) ||
                QELFailed(attributes.GetLocalName(index, localName)) || QELFailed(attributes.GetValue(index, value)))
                continue;
            view.QName = &qName;
            view.URI = &uri;
            view.LocalName = &localName;
            view.Value = value.ConvertToUCChar();
            view.ValueLength = static_cast<std::size_t>(value.GetLengthInChar());
        }
        const std::u16string_view written = View(*view.QName);
        // Unprefixed names are known from the canonical string alone.
        if (written.find(u':') != std::u16string_view::npos)
            noted(written, view);
    }
}

void AttributeNameBook::Note(std::int32_t position, QELISAXAttributes& attributes)
{
    ForEachPrefixed(attributes,
                    [&](std::u16string_view written, const QELSAXAttributeView& view)
                    {
                        if (!NotedAsDeclaration(written, view))
                            _Entries.push_back(Entry{position, Intern(written.substr(0, written.find(u':'))),
                                                     KeyOf(View(*view.URI), View(*view.LocalName))});
                    });
}

void AttributeNameBook::NoteDeclarations(QELISAXAttributes& attributes)
{
    ForEachPrefixed(attributes, [&](std::u16string_view written, const QELSAXAttributeView& view)
                    { NotedAsDeclaration(written, view); });
}

bool AttributeNameBook::NotedAsDeclaration(std::u16string_view written, const QELSAXAttributeView& view)
{
    // ForEachPrefixed passes only names with a colon, so colon is a real position: xmlns:p gives 5
    // and declares p. A plain xmlns does not get here.
    const std::size_t colon = written.find(u':');
    if (written.substr(0, colon) != u"xmlns")
        return false;
    NoteDeclaration(written.substr(colon + 1), std::u16string_view(view.Value, view.ValueLength));
    return true;
}

void AttributeNameBook::Note(std::int32_t position, const WrittenPrefixes& prefixes)
{
    for (const WrittenPrefix& written : prefixes)
        _Entries.push_back(Entry{position, Intern(written.prefix), written.key});
}

WrittenPrefixes AttributeNameBook::PrefixesOf(QELISAXAttributes& attributes)
{
    WrittenPrefixes prefixes;
    ForEachPrefixed(attributes,
                    [&](std::u16string_view written, const QELSAXAttributeView& view)
                    {
                        const std::size_t colon = written.find(u':');
                        if (written.substr(0, colon) == u"xmlns")
                            return;
                        // The prefix is copied into a string of its own, so the list can outlive
                        // attributes.
                        prefixes.push_back(WrittenPrefix{KeyOf(View(*view.URI), View(*view.LocalName)),
                                                         std::u16string(written.substr(0, colon))});
                    });
    return prefixes;
}

const AttributeNameBook::Entry* AttributeNameBook::FirstAt(std::int32_t position) const
{
    // Needs the entries sorted by position. With positions 2, 2, 5, asking for 2 gives the first
    // entry, 3 the third, and 6 the end.
    const auto entry = std::lower_bound(_Entries.begin(), _Entries.end(), position,
                                        [](const Entry& noted, std::int32_t at) { return noted.position < at; });
    return _Entries.data() + (entry - _Entries.begin());
}

std::string AttributeNameBook::QualifiedName(std::int32_t position, std::u16string_view expandedName) const
{
    // {urn:a}id has its closing brace at 6, so the URI is the 5 characters from 1 and the local
    // name starts at 7; with prefix p noted, the result is p:id.
    const std::size_t close = expandedName.find(u'}');
    if (expandedName.empty() || expandedName[0] != u'{' || close == std::u16string_view::npos)
        return std::string();
    const std::u16string_view localName = expandedName.substr(close + 1);
    const std::uint64_t key = KeyOf(expandedName.substr(1, close - 1), localName);
    const Entry* const end = _Entries.data() + _Entries.size();
    for (const Entry* entry = FirstAt(position); entry != end && entry->position == position; ++entry)
        if (entry->key == key)
            return Utf8(_Strings[entry->prefix]) + ":" + Utf8(localName);
    return std::string();
}
