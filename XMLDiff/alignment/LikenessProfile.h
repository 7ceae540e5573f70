#pragma once

#include "Relaxations.h"
#include "alignment/DocumentTree.h"

#include <cstdint>
#include <utility>
#include <vector>

// Likeness runs from 0 (nothing in common) to this (the same features).
constexpr std::int32_t kLikenessScale = 1000;
// Two siblings less alike than this are not paired where the gap offers a choice.
constexpr std::int32_t kLikenessThreshold = kLikenessScale / 4;

// What an element shows of itself to be told from its siblings: its name, its attributes (the values
// of identifier-like ones weigh most) and, down to its grandchildren, the names and subtree hashes of
// its content. Bounded to two levels so that building one costs about what aligning its children
// costs, whatever the depth below.
class LikenessProfile
{
public:
    // The profile of an element node of a tree built under options.
    static LikenessProfile Of(const DocumentTree& tree, std::int32_t element, const Relaxations& relaxations);

    // The weighted overlap of both profiles over their combined weight, from 0 to kLikenessScale.
    std::int32_t Likeness(const LikenessProfile& other) const;

private:
    void Add(std::uint64_t feature, std::uint32_t weight);
    void AddContent(const DocumentTree& tree, std::int32_t node, const Relaxations& relaxations);
    void AddAttributes(const DocumentTree& tree, std::int32_t element);
    // Sorts the features and merges the weights of equal ones into a multiset.
    void Settle();

    std::vector<std::pair<std::uint64_t, std::uint32_t>> _Features;
    std::uint64_t _Weight = 0;
};
