#pragma once

#include "paths/NameIndex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Counts how often each name occurs among the children of one parent and remembers the name
// counted last. Most parents, and every level of deep nesting, have children of one name: that
// name is kept in place, and an index is made only for a second name (and kept, cleared, for
// the parents that reuse this counter), so a level costs a few dozen bytes.
class NameCounts
{
public:
    // Forgets every name, keeping the index if there is one.
    void Clear() noexcept;
    // Counts one more occurrence of name and returns its count.
    std::uint32_t Add(std::u16string_view name);
    // The name counted last and its count (empty and 0 before the first).
    std::u16string_view LastName() const noexcept;
    std::uint32_t LastCount() const noexcept;

private:
    // The only name counted so far, while _Indexed is false.
    std::u16string _Single;
    std::uint32_t _SingleCount = 0;
    // True once a second name came: every name is then in _Index.
    bool _Indexed = false;
    std::unique_ptr<NameIndex> _Index;
};
