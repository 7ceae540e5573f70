#include "handler/WrittenPrefixTable.h"

#include "UnitsView.h"
#include "handler/AttributeNameBook.h"

#include <cstdint>

SharedWrittenPrefixes WrittenPrefixTable::Of(QELISAXAttributes& attributes)
{
    if (!Identify(attributes))
    {
        WrittenPrefixes prefixes = AttributeNameBook::PrefixesOf(attributes);
        return prefixes.empty() ? SharedWrittenPrefixes() : SharedWrittenPrefixes(std::move(prefixes));
    }
    if (_Identity.empty())
        return SharedWrittenPrefixes();
    const std::size_t hash = HashOfIdentity();
    const auto [first, last] = _Lists.equal_range(hash);
    for (auto list = first; list != last; ++list)
        if (list->second.identity == _Identity)
            return list->second.prefixes;
    return Made(attributes, hash);
}

bool WrittenPrefixTable::Identify(QELISAXAttributes& attributes)
{
    _Identity.clear();
    _Names.clear();
    std::int32_t length = 0;
    if (QELFailed(attributes.GetLength(length)))
        return false;
    for (std::int32_t index = 0; index < length; ++index)
    {
        QELSAXAttributeView view;
        if (QELFailed(attributes.GetView(index, view)) || view.QName == nullptr || view.URI == nullptr)
            return false;
        const std::u16string_view written = View(*view.QName);
        const std::size_t colon = written.find(u':');
        if (colon == std::u16string_view::npos || written.substr(0, colon) == u"xmlns")
            continue;
        _Identity.push_back(view.QName->ConvertToUCChar());
        _Identity.push_back(view.URI->ConvertToUCChar());
        _Names.push_back(view.QName);
        _Names.push_back(view.URI);
    }
    return true;
}

std::size_t WrittenPrefixTable::HashOfIdentity() const noexcept
{
    std::uint64_t hash = 0x9E3779B97F4A7C15u;
    for (const void* buffer : _Identity)
        hash = (hash ^ reinterpret_cast<std::uintptr_t>(buffer)) * 0x100000001B3u;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

SharedWrittenPrefixes WrittenPrefixTable::Made(QELISAXAttributes& attributes, std::size_t hash)
{
    WrittenPrefixes prefixes = AttributeNameBook::PrefixesOf(attributes);
    SharedWrittenPrefixes made =
        prefixes.empty() ? SharedWrittenPrefixes() : SharedWrittenPrefixes(std::move(prefixes));
    if (_Lists.size() >= kMostLists)
        return made;
    Interned interned{_Identity, {}, made};
    interned.names.reserve(_Names.size());
    for (const QELUnicodeString* name : _Names)
        interned.names.push_back(*name);
    _Lists.emplace(hash, std::move(interned));
    return made;
}
