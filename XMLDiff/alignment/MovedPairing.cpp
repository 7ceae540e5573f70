/*
 * Finds subtrees listed as only in the first document that equal ones listed as only in the
 * second, and turns each such pair of differences into one move. Partners matches by subtree hash
 * first and falls back on direct comparison where placeholders are in play; Apply then rewrites
 * and compacts the list. Partners are indexes into onlyIn, not nodes, and each entry is paired at
 * most once.
 */
#include "alignment/MovedPairing.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace
{

// How many same-named subtrees of the second document one with placeholders is compared with, at most.
constexpr int kPlaceholderTries = 64;

} // namespace

void MovedPairing::PairByPlaceholders(const std::vector<OnlyInDifference>& onlyIn,
                                      const std::vector<std::size_t>& seconds, std::vector<std::int32_t>& partners,
                                      std::vector<bool>& taken) const
{
    for (std::size_t at = 0; at < onlyIn.size(); ++at)
    {
        if (!onlyIn[at].inFirst || partners[at] >= 0)
            continue;
        int tries = kPlaceholderTries;
        for (auto candidate = seconds.begin(); candidate != seconds.end() && tries > 0; ++candidate)
        {
            // Entries already taken or with another signature are passed over without using up a
            // try; only full subtree comparisons count towards the limit.
            if (taken[*candidate] || !_Matching.SameSignature(onlyIn[at].node, onlyIn[*candidate].node))
                continue;
            --tries;
            if (!_Matching.SubtreesEqual(onlyIn[at].node, onlyIn[*candidate].node))
                continue;
            partners[at] = static_cast<std::int32_t>(*candidate);
            taken[*candidate] = true;
            break;
        }
    }
}

std::vector<std::int32_t> MovedPairing::Partners(const std::vector<OnlyInDifference>& onlyIn) const
{
    // The only-in-second entries by subtree hash, each bucket in the second document's order.
    std::vector<std::size_t> seconds;
    for (std::size_t at = 0; at < onlyIn.size(); ++at)
        if (!onlyIn[at].inFirst)
            seconds.push_back(at);
    // Node indexes follow document order, so among equal candidates the earliest one in the second
    // document is paired first.
    std::stable_sort(seconds.begin(), seconds.end(),
                     [&](std::size_t a, std::size_t b) { return onlyIn[a].node < onlyIn[b].node; });
    std::unordered_map<std::uint64_t, std::deque<std::size_t>> waiting;
    for (std::size_t at : seconds)
        waiting[_Matching.Tree2().Node(onlyIn[at].node).hash].push_back(at);
    std::vector<std::int32_t> partners(onlyIn.size(), -1);
    std::vector<bool> taken(onlyIn.size(), false);
    for (std::size_t at = 0; at < onlyIn.size() && !waiting.empty(); ++at)
    {
        if (!onlyIn[at].inFirst)
            continue;
        const auto found = waiting.find(_Matching.Tree1().Node(onlyIn[at].node).hash);
        if (found == waiting.end())
            continue;
        std::deque<std::size_t>& candidates = found->second;
        // An equal hash only suggests equality, so the subtrees are compared before pairing.
        for (auto candidate = candidates.begin(); candidate != candidates.end(); ++candidate)
            if (_Matching.SubtreesEqual(onlyIn[at].node, onlyIn[*candidate].node))
            {
                partners[at] = static_cast<std::int32_t>(*candidate);
                taken[*candidate] = true;
                // Erasing invalidates the iterator, so the loop has to end right after it.
                candidates.erase(candidate);
                break;
            }
        if (candidates.empty())
            waiting.erase(found);
    }
    // Placeholders keep equal subtrees from hashing alike.
    if (_Matching.Placeholders())
        PairByPlaceholders(onlyIn, seconds, partners, taken);
    return partners;
}

std::vector<std::pair<std::int32_t, std::int32_t>>
MovedPairing::Apply(const std::vector<OnlyInDifference>& onlyIn, std::vector<qelxml::Difference>& differences) const
{
    const std::vector<std::int32_t> partners = Partners(onlyIn);
    std::vector<std::pair<std::int32_t, std::int32_t>> moves;
    // The indexes in onlyIn refer to the list as it was passed in, so entries are only marked here
    // and removed once all pairs are handled. Afterwards those indexes no longer fit the list.
    std::vector<bool> dropped(differences.size(), false);
    for (std::size_t at = 0; at < onlyIn.size(); ++at)
    {
        if (partners[at] < 0)
            continue;
        const OnlyInDifference& second = onlyIn[static_cast<std::size_t>(partners[at])];
        // The move stays at the first document's entry and takes over the second place from its
        // partner, whose own entry is dropped.
        qelxml::Difference& moved = differences[onlyIn[at].index];
        moved.kind = qelxml::DifferenceKind::Moved;
        moved.second = std::move(differences[second.index].second);
        dropped[second.index] = true;
        moves.emplace_back(onlyIn[at].node, second.node);
    }
    // Closes the gaps while keeping the order: with entries 0 and 2 paired out of three, entry 0
    // becomes the move, entry 1 stays and the list shrinks to two.
    std::size_t kept = 0;
    for (std::size_t at = 0; at < differences.size(); ++at)
        if (!dropped[at])
        {
            // Skips moving an entry onto itself as long as nothing before it was dropped.
            if (kept != at)
                differences[kept] = std::move(differences[at]);
            ++kept;
        }
    differences.resize(kept);
    return moves;
}
