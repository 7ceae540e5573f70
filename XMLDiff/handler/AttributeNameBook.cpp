#include "handler/AttributeNameBook.h"

#include "UnitHash.h"

#include <algorithm>
#include <functional>

namespace
{

std::u16string_view View(const QELUnicodeString& text)
{
    return std::u16string_view(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

std::string Utf8(std::u16string_view units) { return QELUnicodeString(units.data(), units.size()).ToUTF8(); }

} // namespace

std::uint64_t AttributeNameBook::KeyOf(std::u16string_view uri, std::u16string_view localName) noexcept
{
    const std::uint64_t hash = std::hash<std::u16string_view>()(uri);
    return (hash * UnitHash::kSpread) ^ std::hash<std::u16string_view>()(localName);
}

std::uint32_t AttributeNameBook::PrefixIndex(std::u16string_view prefix)
{
    const auto found = _PrefixIndices.find(std::u16string(prefix));
    if (found != _PrefixIndices.end())
        return found->second;
    const auto index = static_cast<std::uint32_t>(_Prefixes.size());
    _Prefixes.emplace_back(prefix);
    _PrefixIndices.emplace(_Prefixes.back(), index);
    return index;
}

void AttributeNameBook::Note(std::int32_t position, QELISAXAttributes& attributes)
{
    std::int32_t length = 0;
    if (QELFailed(attributes.GetLength(length)))
        return;
    for (std::int32_t index = 0; index < length; ++index)
    {
        // Views where the list offers them; the four queries otherwise.
        QELSAXAttributeView view;
        QELUnicodeString qName;
        QELUnicodeString uri;
        QELUnicodeString localName;
        if (QELFailed(attributes.GetView(index, view)) || view.QName == nullptr || view.URI == nullptr ||
            view.LocalName == nullptr)
        {
            if (QELFailed(attributes.GetQName(index, qName)) || QELFailed(attributes.GetURI(index, uri)) ||
                QELFailed(attributes.GetLocalName(index, localName)))
                continue;
            view.QName = &qName;
            view.URI = &uri;
            view.LocalName = &localName;
        }
        const std::u16string_view written = View(*view.QName);
        const std::size_t colon = written.find(u':');
        // Declarations and unprefixed names are known from the canonical string alone.
        if (colon == std::u16string_view::npos || written.substr(0, 5) == u"xmlns")
            continue;
        _Entries.push_back(
            Entry{position, PrefixIndex(written.substr(0, colon)), KeyOf(View(*view.URI), View(*view.LocalName))});
    }
}

std::string AttributeNameBook::QualifiedName(std::int32_t position, std::u16string_view expandedName) const
{
    const std::size_t close = expandedName.find(u'}');
    if (expandedName.empty() || expandedName[0] != u'{' || close == std::u16string_view::npos)
        return std::string();
    const std::u16string_view localName = expandedName.substr(close + 1);
    const std::uint64_t key = KeyOf(expandedName.substr(1, close - 1), localName);
    auto entry = std::lower_bound(_Entries.begin(), _Entries.end(), position,
                                  [](const Entry& noted, std::int32_t at) { return noted.position < at; });
    for (; entry != _Entries.end() && entry->position == position; ++entry)
        if (entry->key == key)
            return Utf8(_Prefixes[entry->prefix]) + ":" + Utf8(localName);
    return std::string();
}
