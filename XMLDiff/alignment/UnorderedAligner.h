#pragma once

#include "alignment/ChildAligner.h"
#include "alignment/NodeMatching.h"
#include "rules/UnorderedKey.h"

#include <cstdint>
#include <string>
#include <vector>

// Pairs the children of two elements that an unordered rule selects, whatever their order: by name
// and the values of the rule's key (attributes, child elements' text), or, without a key, by name and
// equal content; the rest by name in order. Costs time linear in the children, through hash tables. The steps come in the
// order of the first document's children; the second's left over come last, before the parent's end.
class UnorderedAligner
{
public:
    UnorderedAligner(const NodeMatching& matching, std::int32_t parent1, std::int32_t parent2) noexcept;

    std::vector<AlignStep> Align(const std::vector<std::int32_t>& children1,
                                 const std::vector<std::int32_t>& children2) const;

private:
    // The values of the key's parts of a child element, joined; false when it lacks one (or is no element).
    bool KeyOf(const DocumentTree& tree, std::int32_t child, std::u16string& value) const;
    // Pairs children by key, or by equal content without a key.
    void PairByIdentity(const std::vector<std::int32_t>& children1, const std::vector<std::int32_t>& children2,
                        std::vector<std::int32_t>& partner1, std::vector<bool>& taken2) const;
    // Pairs children of equal content that hash apart because the first holds placeholders.
    void PairByPlaceholders(const std::vector<std::int32_t>& children1, const std::vector<std::int32_t>& children2,
                            std::vector<std::int32_t>& partner1, std::vector<bool>& taken2) const;
    // Pairs what is left by name, in order.
    void PairByName(const std::vector<std::int32_t>& children1, const std::vector<std::int32_t>& children2,
                    std::vector<std::int32_t>& partner1, std::vector<bool>& taken2) const;

    const NodeMatching& _Matching;
    const UnorderedKey* _Key = nullptr;
};
