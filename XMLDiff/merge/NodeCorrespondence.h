#pragma once

#include "alignment/NodeMatching.h"

#include <cstdint>
#include <vector>

// Which node of another document each node of the base stands for, as the alignment of every
// difference pairs them: equal subtrees, and the elements and leaves it pairs as changed.
class NodeCorrespondence
{
public:
    // The base is the matching's first tree.
    explicit NodeCorrespondence(const NodeMatching& matching);

    // For a node that has no counterpart.
    static constexpr std::int32_t kNone = -2;

    // The counterpart of a base node (-1, the document, stands for itself), or kNone.
    std::int32_t Of(std::int32_t node) const;

private:
    std::vector<std::int32_t> _Counterparts;
};
