/*
 * Finds a start tag's prefix list by the addresses of its names' buffers instead of by their text.
 * Of has Identify fill _Identity, hashes it and compares it with the stored identities; on a miss,
 * Made builds the list and stores it if it can. _Identity is scratch that every call to Of
 * refills, so one table serves one call at a time.
 */
#include "handler/WrittenPrefixTable.h"

#include "UnitsView.h"
#include "handler/AttributeNameBook.h"

#include <cstdint>

SharedWrittenPrefixes WrittenPrefixTable::Of(QELISAXAttributes& attributes)
{
    // Without views there is no key, so the list is built afresh and not stored. Whatever Identify
    // left in _Identity is cleared by the next call.
    if (!Identify(attributes))
    {
        WrittenPrefixes prefixes = AttributeNameBook::PrefixesOf(attributes);
        return prefixes.empty() ? SharedWrittenPrefixes() : SharedWrittenPrefixes(std::move(prefixes));
    }
    if (_Identity.empty())
        return SharedWrittenPrefixes();
    const std::size_t hash = HashOfIdentity();
    const auto [first, last] = _Lists.equal_range(hash);
    // Different identities can share a hash, so the full sequence decides. Order counts: the same
    // two attributes written the other way round get an entry of their own.
    for (auto list = first; list != last; ++list)
        if (list->second.identity == _Identity)
            return list->second.prefixes;
    return Made(attributes, hash);
}

bool WrittenPrefixTable::Identify(QELISAXAttributes& attributes)
{
    _Identity.clear();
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
        // A plain "xmlns" has no colon and drops out by the first test, "xmlns:p" by the second.
        if (colon == std::u16string_view::npos || written.substr(0, colon) == u"xmlns")
            continue;
        _Identity.push_back(view.QName->ConvertToUCChar());
        _Identity.push_back(view.URI->ConvertToUCChar());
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
    // The attributes gave Identify their views: they give them again, and every name is held, those
    // of the identity among them.
    std::int32_t length = 0;
    if (QELFailed(attributes.GetLength(length)))
        return made;
    for (std::int32_t index = 0; index < length; ++index)
    {
        QELSAXAttributeView view;
        if (QELFailed(attributes.GetView(index, view)) || view.QName == nullptr || view.URI == nullptr)
            return made;
        interned.names.push_back(*view.QName);
        interned.names.push_back(*view.URI);
    }
    // Reached only once every name is held: an entry with names not held could later match a tag
    // whose names reuse the freed addresses.
    _Lists.emplace(hash, std::move(interned));
    return made;
}
