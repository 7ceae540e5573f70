/*
 * Gives each new namespace URI the next free number, with entry 0 taken from the start for no
 * namespace.
 */
#include "paths/NamespaceIds.h"

NamespaceIds::NamespaceIds() : _URIs(1) {}

std::uint32_t NamespaceIds::LookUp(const QELUnicodeString& uri)
{
    const std::u16string_view units(uri.ConvertToUCChar(), static_cast<std::size_t>(uri.GetLengthInChar()));
    std::uint32_t id = 0;
    if (!units.empty())
    {
        const auto found = _Ids.find(units);
        if (found != _Ids.end())
            id = found->second;
        else
        {
            id = static_cast<std::uint32_t>(_URIs.size());
            _URIs.push_back(uri);
            // The key must view the copy held in _URIs, since the map owns no text and uri may go.
            _Ids.emplace(std::u16string_view(_URIs.back().ConvertToUCChar(), units.size()), id);
        }
    }
    _Recent[SlotOf(uri.ConvertToUCChar())] = Recent{uri, id};
    return id;
}
