#pragma once

#include "string/QELUnicodeString.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

// Numbers the distinct namespace URIs of one document, 0 for none, so that sibling counters compare
// a number per element. A document's records share their URIs' buffers, mostly: a few buffers
// numbered lately are held and compared by pointer first, and only another URI is looked up.
// Each distinct URI is held once, for as long as the numbering lives.
class NamespaceIds
{
public:
    NamespaceIds();

    std::uint32_t IdOf(const QELUnicodeString& uri)
    {
        std::uint32_t id = 0;
        return Recalled(uri, id) ? id : LookUp(uri);
    }
    // True, with id set, when uri's buffer is one numbered lately: a few loads and a compare.
    bool Recalled(const QELUnicodeString& uri, std::uint32_t& id) const noexcept
    {
        const QELUCChar* const units = uri.ConvertToUCChar();
        const Recent& recent = _Recent[SlotOf(units)];
        id = recent.id;
        return units == recent.held.ConvertToUCChar();
    }
    // The number of a URI not recalled, which is then recalled.
    std::uint32_t LookUp(const QELUnicodeString& uri);
    // The URI numbered id.
    const QELUnicodeString& URIOf(std::uint32_t id) const noexcept { return _URIs[id]; }

private:
    // A URI asked about lately, held so that its buffer is not freed and reused while it is here.
    struct Recent
    {
        QELUnicodeString held;
        std::uint32_t id = 0;
    };

    // By number; the views of _Ids point into their buffers, which stay where they are.
    std::vector<QELUnicodeString> _URIs;
    std::unordered_map<std::u16string_view, std::uint32_t> _Ids;
    // A few slots, each for the buffers whose address falls there.
    static constexpr std::size_t kRecent = 8;
    static std::size_t SlotOf(const QELUCChar* units) noexcept
    {
        return (reinterpret_cast<std::uintptr_t>(units) >> 4) & (kRecent - 1);
    }
    Recent _Recent[kRecent];
};
