#pragma once

#include "alignment/DocumentTree.h"
#include "differences/DifferenceKinds.h"

#include <cstdint>
#include <string_view>

// Attributes whose values name what an element stands for (id, name, key, title, ref, in any case and
// any namespace): siblings that share such a value are most likely the same thing edited.
namespace IdentifierAttributes
{
// Whether a canonical attribute name ({uri}local, prefix:local or local) is identifier-like.
bool IsIdentifierName(std::u16string_view name);
// A hash of an attribute's name and of its value as the tree's rules compare it.
std::uint64_t HashOf(const DocumentTree& tree, const CanonicalAttribute& attribute);
// A hash of an element's first identifier-like attribute (by canonical name) with its value as the rules
// compare it, and of the element's signature; 0 when it has none.
std::uint64_t KeyOf(const DocumentTree& tree, std::int32_t element, std::uint64_t signature);
} // namespace IdentifierAttributes
