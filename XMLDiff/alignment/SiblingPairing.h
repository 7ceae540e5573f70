#pragma once

#include "alignment/NodeMatching.h"
#include "alignment/SequenceMatcher.h"

#include <cstdint>
#include <vector>

// Pairs the children of two elements that stand in one gap between anchors of equal subtrees, in order,
// only children of the same signature. A lone pair (one child on each side) is paired as it is. Within
// the table bound, the pairing maximises the summed likeness of the pairs; same-named elements less
// alike than kLikenessThreshold pair only when each is the only one of its signature in the gap on its
// side. Beyond the bound, elements sharing an identifier-like attribute are paired first, in one linear
// pass, and the rest between them in order of signature.
class SiblingPairing
{
public:
    SiblingPairing(const NodeMatching& matching, std::vector<std::int32_t> gap1,
                   std::vector<std::int32_t> gap2) noexcept
        : _Matching(matching), _Gap1(std::move(gap1)), _Gap2(std::move(gap2))
    {
    }

    // Pairs of indices into both gaps, increasing in both.
    MatchedPairs Pairs() const;

private:
    // The longest common subsequence of signatures in [from1, to1) x [from2, to2), earliest of the first.
    MatchedPairs BySignature(std::int32_t from1, std::int32_t to1, std::int32_t from2, std::int32_t to2) const;
    MatchedPairs ByLikeness() const;
    MatchedPairs ByIdentifiers() const;
    std::vector<std::uint64_t> Signatures(const DocumentTree& tree, const std::vector<std::int32_t>& gap) const;

    const NodeMatching& _Matching;
    std::vector<std::int32_t> _Gap1;
    std::vector<std::int32_t> _Gap2;
};
