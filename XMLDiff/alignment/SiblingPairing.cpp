/*
 * Pairs the nodes of two gaps, giving indices into the gaps that increase in both. Pairs picks the
 * way by size: a lone node on each side goes by signature, gaps within the table bound by
 * likeness, and larger ones by identifiers. ByIdentifiers uses elements with matching keys as
 * fixed points and hands the stretches between them to BySignature. All three confirm equal hashes
 * through SameSignature, so a hash collision makes no pair.
 */
#include "alignment/SiblingPairing.h"

#include "alignment/IdentifierAttributes.h"
#include "alignment/LikenessProfile.h"
#include "alignment/SubtreeHashes.h"

#include <optional>
#include <unordered_map>

namespace
{

using Profiles = std::vector<std::optional<LikenessProfile>>;
using SignatureCounts = std::unordered_map<std::uint64_t, std::int32_t>;

// How many nodes of each signature a gap holds.
SignatureCounts CountSignatures(const std::vector<std::uint64_t>& signatures)
{
    SignatureCounts counts;
    // A signature seen for the first time starts from 0.
    for (std::uint64_t signature : signatures)
        ++counts[signature];
    return counts;
}

// The profile of each element of a gap that has more than one possible partner, or whose partner has
// more than one (none for other nodes: a lone pair needs none).
Profiles ProfilesOf(const DocumentTree& tree, const std::vector<std::int32_t>& gap,
                    const std::vector<std::uint64_t>& signatures, const SignatureCounts& own,
                    const SignatureCounts& other, const Relaxations& relaxations)
{
    Profiles profiles(gap.size());
    for (std::size_t at = 0; at < gap.size(); ++at)
    {
        const auto found = other.find(signatures[at]);
        // The caller swaps own and other for the second gap, so two elements of one signature
        // either both get a profile or both get none. One against three gives all four a profile;
        // one against one gives neither. own holds every signature of this gap, so at finds its
        // entry.
        if (tree.Node(gap[at]).Type() == SAXStartElementEventType && found != other.end() &&
            (found->second > 1 || own.at(signatures[at]) > 1))
            profiles[at] = LikenessProfile::Of(tree, gap[at], relaxations);
    }
    return profiles;
}

} // namespace

MatchedPairs SiblingPairing::Pairs() const
{
    const std::size_t count1 = _Gap1.size();
    const std::size_t count2 = _Gap2.size();
    if (count1 == 0 || count2 == 0)
        return {};
    // With a single candidate there is no choice to weigh: the two pair if their signatures agree,
    // however different their content is.
    if (count1 == 1 && count2 == 1)
        return BySignature(0, 1, 0, 1);
    // The bound is on the product: 1024 by 1024 nodes still go by likeness, 1024 by 1025 go by
    // identifiers.
    if (count1 * count2 <= kLongestCommonSubsequenceCells)
        return ByLikeness();
    return ByIdentifiers();
}

std::vector<std::uint64_t> SiblingPairing::Signatures(const DocumentTree& tree,
                                                      const std::vector<std::int32_t>& gap) const
{
    std::vector<std::uint64_t> signatures;
    signatures.reserve(gap.size());
    // The results stay parallel to the gap, as callers use one index for both.
    for (std::int32_t node : gap)
        signatures.push_back(SubtreeHashes::Signature(tree.Node(node), _Matching.Relaxed()));
    return signatures;
}

MatchedPairs SiblingPairing::BySignature(std::int32_t from1, std::int32_t to1, std::int32_t from2,
                                         std::int32_t to2) const
{
    // The ranges are half-open, and an empty one yields no pairs. Copying them lets the matcher
    // count from 0.
    const std::vector<std::int32_t> part1(_Gap1.begin() + from1, _Gap1.begin() + to1);
    const std::vector<std::int32_t> part2(_Gap2.begin() + from2, _Gap2.begin() + to2);
    MatchedPairs pairs = MatchSequences(
        Signatures(_Matching.Tree1(), part1), Signatures(_Matching.Tree2(), part2), Ties::EarliestOfFirst,
        [&](std::int32_t i, std::int32_t j)
        { return _Matching.SameSignature(part1[static_cast<std::size_t>(i)], part2[static_cast<std::size_t>(j)]); });
    // Indices go back from the part to the whole gap: with from1 at 5 and from2 at 7, the pair 0,
    // 2 becomes 5, 9.
    for (auto& [at1, at2] : pairs)
    {
        at1 += from1;
        at2 += from2;
    }
    return pairs;
}

MatchedPairs SiblingPairing::ByLikeness() const
{
    const Relaxations& relaxations = _Matching.Relaxed();
    // Signatures are computed once per node here, because weight runs for every combination of the
    // two gaps.
    const std::vector<std::uint64_t> signatures1 = Signatures(_Matching.Tree1(), _Gap1);
    const std::vector<std::uint64_t> signatures2 = Signatures(_Matching.Tree2(), _Gap2);
    const SignatureCounts counts1 = CountSignatures(signatures1);
    const SignatureCounts counts2 = CountSignatures(signatures2);
    const Profiles profiles1 = ProfilesOf(_Matching.Tree1(), _Gap1, signatures1, counts1, counts2, relaxations);
    const Profiles profiles2 = ProfilesOf(_Matching.Tree2(), _Gap2, signatures2, counts2, counts1, relaxations);
    auto weight = [&](std::int32_t i, std::int32_t j) -> std::uint16_t
    {
        const std::size_t at1 = static_cast<std::size_t>(i);
        const std::size_t at2 = static_cast<std::size_t>(j);
        // The cheap hash comparison comes first and spares most unlike nodes the full check. A
        // weight of 0 bars the pair.
        if (signatures1[at1] != signatures2[at2] || !_Matching.SameSignature(_Gap1[at1], _Gap2[at2]))
            return 0;
        // Texts, comments, instructions and lone pairs have nothing to choose between: they pair in order.
        if (!profiles1[at1] || !profiles2[at2])
            return kLikenessScale / 2;
        const std::int32_t likeness = profiles1[at1]->Likeness(*profiles2[at2]);
        // Elements below the threshold do not pair at all, even if that leaves both without a
        // partner.
        return likeness >= kLikenessThreshold ? static_cast<std::uint16_t>(likeness) : 0;
    };
    // The greatest sum wins, not the first fit: if one node weighed 3 with the first candidate and
    // 7 with the second, it would take the second.
    return MatchByWeight(_Gap1.size(), _Gap2.size(), Ties::EarliestOfFirst, weight);
}

MatchedPairs SiblingPairing::ByIdentifiers() const
{
    const DocumentTree& tree1 = _Matching.Tree1();
    const DocumentTree& tree2 = _Matching.Tree2();
    auto keyOf = [&](const DocumentTree& tree, std::int32_t node)
    {
        const TreeNode& treeNode = tree.Node(node);
        // A key of 0 stands for no key, which is what nodes other than elements get.
        return treeNode.Type() == SAXStartElementEventType
                   ? IdentifierAttributes::KeyOf(tree, node, SubtreeHashes::Signature(treeNode, _Matching.Relaxed()))
                   : 0;
    };
    // Per key, the positions of the second gap in order, and how far they were used.
    std::unordered_map<std::uint64_t, std::pair<std::vector<std::int32_t>, std::size_t>> positions;
    // Keys of 0 are kept out of the map, so a node of the first gap without a key finds nothing
    // there.
    for (std::size_t at = 0; at < _Gap2.size(); ++at)
        if (const std::uint64_t key = keyOf(tree2, _Gap2[at]); key != 0)
            positions[key].first.push_back(static_cast<std::int32_t>(at));
    MatchedPairs pairs;
    // These mark where the stretch not yet covered begins in each gap. Both only grow, which keeps
    // the pairs increasing.
    std::int32_t from1 = 0;
    std::int32_t from2 = 0;
    auto pairBetween = [&](std::int32_t to1, std::int32_t to2)
    {
        // from1 and from2 are read by reference at the time of the call, so this has to run before
        // they move past the new fixed point.
        const MatchedPairs between = BySignature(from1, to1, from2, to2);
        pairs.insert(pairs.end(), between.begin(), between.end());
    };
    for (std::int32_t at1 = 0; at1 < static_cast<std::int32_t>(_Gap1.size()); ++at1)
    {
        const auto found = positions.find(keyOf(tree1, _Gap1[static_cast<std::size_t>(at1)]));
        if (found == positions.end())
            continue;
        auto& [list, used] = found->second;
        // Positions before from2 would cross an earlier pair. They can be dropped for good, since
        // from2 never goes back.
        while (used < list.size() && list[used] < from2)
            ++used;
        // A node that fails here is not lost: it stays in the open stretch and may still pair by
        // signature.
        if (used == list.size() ||
            !_Matching.SameSignature(_Gap1[static_cast<std::size_t>(at1)], _Gap2[static_cast<std::size_t>(list[used])]))
            continue;
        const std::int32_t at2 = list[used++];
        // The stretch before the fixed point goes in first, so the pairs stay in order. For keys
        // A, B, C against B, A, C, A takes position 1, B at position 0 is then behind it and is
        // passed over, and C pairs with C.
        pairBetween(at1, at2);
        pairs.emplace_back(at1, at2);
        from1 = at1 + 1;
        from2 = at2 + 1;
    }
    // The rest after the last fixed point is paired too; if there was none, this covers both gaps
    // whole.
    pairBetween(static_cast<std::int32_t>(_Gap1.size()), static_cast<std::int32_t>(_Gap2.size()));
    return pairs;
}
