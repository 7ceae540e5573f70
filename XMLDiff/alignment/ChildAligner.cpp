/*
 * Turns the child lists of two matched parents into one ordered list of steps. Align first gets
 * the anchors, pairs of children equal as whole subtrees, then hands each stretch between them to
 * AlignGap, which lists pairs and leftovers. Positions index the child lists, while the steps
 * carry node indices of the trees. The subtree hashes of both trees must be filled before, since
 * anchors are found by them.
 */
#include "alignment/ChildAligner.h"

#include "alignment/SequenceMatcher.h"
#include "alignment/SiblingPairing.h"
#include "alignment/UnorderedAligner.h"
#include "cursor/IsBlankText.h"

namespace
{

using Children = std::vector<std::int32_t>;

// Blank texts are not keyed: they hash as no other child.
constexpr std::uint64_t kBlankKey1 = 0xB1A4C0001ull;
// Differs from the first document's key, so a blank of one side never has the key of a blank of
// the other.
constexpr std::uint64_t kBlankKey2 = 0xB1A4C0002ull;

// True for a text node of white space only.
bool IsBlank(const DocumentTree& tree, std::int32_t node)
{
    const TreeNode& text = tree.Node(node);
    if (text.Type() != SAXCharactersEventType)
        return false;
    // Read piece by piece, without joining the text; one that yields no piece counts as blank.
    EventCursor::Pieces pieces(tree.Cursor(), static_cast<const SAXCharactersEvent&>(*text.event), tree.RunOf(text));
    const QELUCChar* units = nullptr;
    int length = 0;
    while (pieces.Take(units, length))
        if (!BlankText::AllPlainWhiteSpace(units, length) && !BlankText::AllWhiteSpace(units, length))
            return false;
    return true;
}

// The keys that find anchors among children[from, to): subtree hashes, except for blank texts.
// Indentation is equal to indentation everywhere: as anchors, blanks would pin every sibling between
// two of them to its position, so they are left to the gaps, where they pair like any text.
std::vector<std::uint64_t> AnchorKeys(const DocumentTree& tree, const Children& children, std::int32_t from,
                                      std::int32_t to, std::uint64_t blankKey)
{
    std::vector<std::uint64_t> keys;
    keys.reserve(static_cast<std::size_t>(to - from));
    for (std::int32_t at = from; at < to; ++at)
    {
        const std::int32_t node = children[static_cast<std::size_t>(at)];
        keys.push_back(IsBlank(tree, node) ? blankKey : tree.Node(node).hash);
    }
    return keys;
}

// The node at a position of children, or -1 past the end.
std::int32_t At(const Children& children, std::int32_t position)
{
    return position < static_cast<std::int32_t>(children.size()) ? children[static_cast<std::size_t>(position)] : -1;
}

} // namespace

std::vector<std::pair<std::int32_t, std::int32_t>> ChildAligner::Anchors(const Children& children1,
                                                                         const Children& children2) const
{
    const DocumentTree& tree1 = _Matching.Tree1();
    const DocumentTree& tree2 = _Matching.Tree2();
    auto equalAt = [&](std::int32_t at1, std::int32_t at2)
    {
        const std::int32_t node1 = children1[static_cast<std::size_t>(at1)];
        const std::int32_t node2 = children2[static_cast<std::size_t>(at2)];
        // Different subtrees may share a hash, so the hash test only spares the full comparison;
        // SubtreesEqual decides.
        return tree1.Node(node1).hash == tree2.Node(node2).hash && _Matching.SubtreesEqual(node1, node2);
    };
    const std::int32_t count1 = static_cast<std::int32_t>(children1.size());
    const std::int32_t count2 = static_cast<std::int32_t>(children2.size());
    // Equal runs at both ends first: most pairs differ in a few children only.
    std::int32_t front = 0;
    while (front < count1 && front < count2 && equalAt(front, front))
        ++front;
    // The bounds leave out what front has taken, so no child is matched twice: for a, a against a,
    // front is 1 and back stays 0.
    std::int32_t back = 0;
    while (back < count1 - front && back < count2 - front && equalAt(count1 - 1 - back, count2 - 1 - back))
        ++back;
    MatchedPairs anchors;
    for (std::int32_t at = 0; at < front; ++at)
        anchors.emplace_back(at, at);
    // Only the middle is searched: for a, b, c, d against a, x, c, d, front is 1 and back 2, which
    // leaves b and x. The test below refuses blanks itself, because equalAt would accept two equal
    // ones.
    const std::vector<std::uint64_t> keys1 = AnchorKeys(tree1, children1, front, count1 - back, kBlankKey1);
    const std::vector<std::uint64_t> keys2 = AnchorKeys(tree2, children2, front, count2 - back, kBlankKey2);
    for (const auto& [at1, at2] :
         MatchSequences(keys1, keys2, Ties::LikeDiff,
                        [&](std::int32_t i, std::int32_t j)
                        { return keys1[static_cast<std::size_t>(i)] != kBlankKey1 && equalAt(front + i, front + j); }))
        anchors.emplace_back(front + at1, front + at2);
    // Counts down so that the pairs ascend, as Align needs: with 5 and 6 children and back 2 it
    // adds (3, 4), then (4, 5).
    for (std::int32_t at = back; at > 0; --at)
        anchors.emplace_back(count1 - at, count2 - at);
    return anchors;
}

void ChildAligner::AlignGap(const Children& children1, std::int32_t from1, std::int32_t to1, const Children& children2,
                            std::int32_t from2, std::int32_t to2, std::vector<AlignStep>& steps) const
{
    if (from1 == to1 && from2 == to2)
        return;
    // SiblingPairing sees the gap's children only, so its pairs count from the start of the gap;
    // they must ascend on both sides for the loop below.
    MatchedPairs pairs = SiblingPairing(_Matching, Children(children1.begin() + from1, children1.begin() + to1),
                                        Children(children2.begin() + from2, children2.begin() + to2))
                             .Pairs();
    // The gap's end works as a last pair that takes nothing.
    pairs.emplace_back(to1 - from1, to2 - from2);
    std::int32_t at1 = from1;
    std::int32_t at2 = from2;
    for (const auto& [pair1, pair2] : pairs)
    {
        // For the gap [2, 5) x [2, 4) with the one pair (1, 0), child 2 of the first stands alone,
        // 3 pairs with 2, then 4 of the first and 3 of the second stand alone.
        const std::int32_t next2 = from2 + pair2;
        for (; at1 < from1 + pair1; ++at1)
            steps.push_back(AlignStep{children1[static_cast<std::size_t>(at1)], -1, At(children2, at2), false});
        // By now at1 is at the pair's own first child or, at the gap's end, at the next anchor:
        // the node this child would stand before.
        for (; at2 < next2; ++at2)
            steps.push_back(AlignStep{-1, children2[static_cast<std::size_t>(at2)], At(children1, at1), false});
        // False for the closing pair, as both positions have reached the gap's end by then.
        if (at1 < to1 && at2 < to2)
            steps.push_back(AlignStep{children1[static_cast<std::size_t>(at1++)],
                                      children2[static_cast<std::size_t>(at2++)], -1, false});
    }
}

std::vector<AlignStep> ChildAligner::Align(std::int32_t parent1, std::int32_t parent2) const
{
    const Children children1 = _Matching.Tree1().Children(parent1);
    const Children children2 = _Matching.Tree2().Children(parent2);
    // The documents' top level, given as -1, has no node to ask about and is aligned in order.
    if (parent1 >= 0 && _Matching.Unordered(parent1, parent2))
        return UnorderedAligner(_Matching, parent1, parent2).Align(children1, children2);
    std::vector<AlignStep> steps;
    steps.reserve(std::max(children1.size(), children2.size()));
    std::int32_t at1 = 0;
    std::int32_t at2 = 0;
    for (const auto& [anchor1, anchor2] : Anchors(children1, children2))
    {
        AlignGap(children1, at1, anchor1, children2, at2, anchor2, steps);
        steps.push_back(AlignStep{children1[static_cast<std::size_t>(anchor1)],
                                  children2[static_cast<std::size_t>(anchor2)], -1, true});
        at1 = anchor1 + 1;
        at2 = anchor2 + 1;
    }
    AlignGap(children1, at1, static_cast<std::int32_t>(children1.size()), children2, at2,
             static_cast<std::int32_t>(children2.size()), steps);
    return steps;
}
