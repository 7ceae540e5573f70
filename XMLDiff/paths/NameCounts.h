#pragma once

#include "paths/NameIndex.h"
#include "paths/NamespaceIds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Counts how often each name occurs among the children of one parent, each with the number of the
// namespace URI it stands for (NamespaceIds; 0 for none, as for instruction targets), and remembers
// the one counted last. Most parents, and every level of deep nesting, have children of one name in
// one namespace: that pair is kept in place, and an index is made only for a second one (and kept,
// cleared, for the parents that reuse this counter), so a level costs a few dozen bytes.
class NameCounts
{
public:
    // Forgets every name, keeping the index if there is one.
    void Clear() noexcept;
    // Counts one more occurrence of name in the namespace numbered uri and returns the count of
    // name, whatever its namespace.
    std::uint32_t Add(std::u16string_view name, std::uint32_t uri = 0);
    // Add for an element's qualified name and URI, numbered by ids.
    std::uint32_t AddElement(const QELUnicodeString& name, const QELUnicodeString& uri, NamespaceIds& ids);
    // The name counted last, its URI's number, and the count of that name (empty, 0 and 0 before
    // the first).
    std::u16string_view LastName() const noexcept;
    std::uint32_t LastURI() const noexcept { return _Indexed ? _Index->LastURI() : _SingleURI; }
    std::uint32_t LastCount() const noexcept;
    // The count of the name counted last in its own namespace.
    std::uint32_t LastCountInItsNamespace() const
    {
        return _Indexed ? _Index->LastCountInItsNamespace() : _SingleCount;
    }
    // The count of the names counted so far whose local name (after any prefix) is local in the
    // namespace numbered uri, as XPath counts a step by namespace; a scan, for when a path is made.
    std::uint32_t CountOfExpandedName(std::uint32_t uri, std::u16string_view local) const;

private:
    std::uint32_t AddElementLookingUp(const QELUnicodeString& name, const QELUnicodeString& uri, NamespaceIds& ids);

    // The only name and URI counted so far, while _Indexed is false.
    std::u16string _Single;
    std::uint32_t _SingleURI = 0;
    std::uint32_t _SingleCount = 0;
    // True once a second name or URI came: every name is then in _Index.
    bool _Indexed = false;
    std::unique_ptr<NameIndex> _Index;
};
