#pragma once

#include "alignment/NodeMatching.h"

#include <cstdint>
#include <vector>

// One step of the alignment of two elements' children, in document order of the first document.
struct AlignStep
{
    // The child of each side (node indices), -1 on the side a child is missing from.
    std::int32_t first = -1;
    std::int32_t second = -1;
    // For a child on one side only: the node of the other side it would stand before, -1 for the
    // parent's end (or the document's).
    std::int32_t other = -1;
    // Both children are equal as whole subtrees: nothing to report.
    bool equal = false;
};

// Aligns the children of two matched elements (or of the two documents, for -1): first the longest
// common subsequence of children equal as whole subtrees (equal runs at both ends taken first), then,
// in each gap between two such anchors, the rest paired by SiblingPairing; what is left stands on one
// side only. In a gap, the children of the first document left over come before those of the second.
class ChildAligner
{
public:
    explicit ChildAligner(const NodeMatching& matching) noexcept : _Matching(matching) {}

    std::vector<AlignStep> Align(std::int32_t parent1, std::int32_t parent2) const;

private:
    // Matched pairs of children (indices into children1 and children2) equal as whole subtrees.
    std::vector<std::pair<std::int32_t, std::int32_t>> Anchors(const std::vector<std::int32_t>& children1,
                                                               const std::vector<std::int32_t>& children2) const;
    // Pairs the gap [from1, to1) x [from2, to2), appended to steps with the leftovers.
    void AlignGap(const std::vector<std::int32_t>& children1, std::int32_t from1, std::int32_t to1,
                  const std::vector<std::int32_t>& children2, std::int32_t from2, std::int32_t to2,
                  std::vector<AlignStep>& steps) const;

    const NodeMatching& _Matching;
};
