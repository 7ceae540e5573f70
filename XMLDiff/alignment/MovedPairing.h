#pragma once

#include "alignment/NodeMatching.h"
#include <QelXmlTools/Compare.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// An only-in difference of a list, with the node it covers.
struct OnlyInDifference
{
    // Its index in the list of differences.
    std::size_t index = 0;
    // True for a node of the first document only, false for one of the second only.
    bool inFirst = true;
    // The node, in the tree of its document.
    std::int32_t node = -1;
};

// Turns each pair of an only-in-first and an only-in-second difference whose subtrees are equal under
// the options into one moved difference, from the first's place to the second's, at the first's
// position in the list. A subtree of the first document pairs with the earliest equal one of the
// second, in document order, that no earlier subtree of the first took; so ties pair in order.
class MovedPairing
{
public:
    explicit MovedPairing(const NodeMatching& matching) noexcept : _Matching(matching) {}

    // Rewrites differences, whose only-in entries onlyIn lists in list order; returns the subtrees
    // paired, as (node of the first tree, node of the second).
    std::vector<std::pair<std::int32_t, std::int32_t>> Apply(const std::vector<OnlyInDifference>& onlyIn,
                                                             std::vector<qelxml::Difference>& differences) const;

private:
    // For each only-in-first entry, the index of the only-in-second entry it pairs with, or -1.
    std::vector<std::int32_t> Partners(const std::vector<OnlyInDifference>& onlyIn) const;
    // Pairs what placeholders kept apart: same names, compared node by node, a bounded number each.
    void PairByPlaceholders(const std::vector<OnlyInDifference>& onlyIn, const std::vector<std::size_t>& seconds,
                            std::vector<std::int32_t>& partners, std::vector<bool>& taken) const;

    const NodeMatching& _Matching;
};
