/*
 * Decides when nodes, texts and whole subtrees of the two trees count as equal. SubtreesEqual
 * chooses between a flat scan of the node arrays and a walk with a stack, and both rest on
 * NodesEqual. NodesEqual sends texts to TextsEqual, elements under attribute rules to
 * KeptAttributesEqual, and other records to MatchEvents. The rules are read from the first tree
 * only, while ignored attributes and unordered rules are looked up in both trees.
 */
#include "alignment/NodeMatching.h"

#include "alignment/RuledValues.h"
#include "cursor/SameUnits.h"
#include "events/MatchEvents.h"
#include "events/SAXProcessingInstructionEvent.h"
#include "events/SAXStartElementEvent.h"
#include "events/SAXTagNameRule.h"

#include <unordered_map>
#include <utility>
#include <vector>

bool NodeMatching::SameSignature(std::int32_t index1, std::int32_t index2) const
{
    const TreeNode& node1 = _Tree1.Node(index1);
    const TreeNode& node2 = _Tree2.Node(index2);
    // The casts below rely on both events having this one type.
    if (node1.Type() != node2.Type())
        return false;
    if (node1.Type() == SAXStartElementEventType)
    {
        const auto& start1 = static_cast<const SAXStartElementEvent&>(*node1.event);
        const auto& start2 = static_cast<const SAXStartElementEvent&>(*node2.event);
        return SAXTagNamesMatch(start1.GetURI(), start1.GetLocalName(), start1.GetQName(), start2.GetURI(),
                                start2.GetLocalName(), start2.GetQName(), _Relaxations.ignorePrefix);
    }
    // Only the target counts here: two instructions with one target and different data share a
    // signature, though they may still differ as records.
    if (node1.Type() == SAXProcessingInstructionEventType)
        return static_cast<const SAXProcessingInstructionEvent&>(*node1.event).GetTarget() ==
               static_cast<const SAXProcessingInstructionEvent&>(*node2.event).GetTarget();
    // Nodes of the remaining types agree by type alone, so two texts can pair however their
    // content differs.
    return true;
}

bool NodeMatching::TextsEqual(const TreeNode& text1, const TreeNode& text2) const
{
    // Value rules need each text whole, so both runs are joined into strings first; without such
    // rules the pieces are compared without building them.
    if (const ComparisonRules* rules = _Tree1.Rules(); rules != nullptr && rules->ComparesValues())
        return rules->ValuesEqual(JoinedText(_Tree1, text1), JoinedText(_Tree2, text2), true);
    EventCursor::Pieces pieces1(_Tree1.Cursor(), static_cast<const SAXCharactersEvent&>(*text1.event),
                                _Tree1.RunOf(text1));
    EventCursor::Pieces pieces2(_Tree2.Cursor(), static_cast<const SAXCharactersEvent&>(*text2.event),
                                _Tree2.RunOf(text2));
    // The two runs may be cut at different points: ab, c and a, bc are the same text.
    return SameUnits(pieces1, pieces2);
}

bool NodeMatching::NodesEqual(std::int32_t index1, std::int32_t index2) const
{
    const TreeNode& node1 = _Tree1.Node(index1);
    const TreeNode& node2 = _Tree2.Node(index2);
    if (node1.Type() != node2.Type())
        return false;
    if (node1.Type() == SAXCharactersEventType)
        return TextsEqual(node1, node2);
    // MatchEvents is given the relaxations but not the rules, so ruled elements are compared by
    // name and kept attributes instead. RuledAttributes is true only when the first tree has
    // rules, which makes the dereference valid.
    if (node1.Type() == SAXStartElementEventType && RuledAttributes(index1, index2))
        return SameSignature(index1, index2) && KeptAttributesEqual(_Tree1, index1, _Tree2, index2, *_Tree1.Rules());
    unsigned char equal = 0;
    // A failed comparison counts as unequal, whatever it left in equal.
    return QELSucceeded(MatchEvents(*node1.event, *node2.event, _Relaxations, equal)) && equal != 0;
}

bool NodeMatching::RuledAttributes(std::int32_t element1, std::int32_t element2) const
{
    const ComparisonRules* rules = _Tree1.Rules();
    // One side with an ignored attribute is enough, since a plain record comparison would still
    // see that attribute.
    return rules != nullptr &&
           (rules->ComparesValues() || _Tree1.HasIgnoredAttributes(element1) || _Tree2.HasIgnoredAttributes(element2));
}

bool NodeMatching::Unordered(std::int32_t element1, std::int32_t element2) const
{
    return _Tree1.UnorderedRuleOf(element1) >= 0 || _Tree2.UnorderedRuleOf(element2) >= 0;
}

bool NodeMatching::Placeholders() const noexcept
{
    const ComparisonRules* rules = _Tree1.Rules();
    return rules != nullptr && rules->Placeholders();
}

bool NodeMatching::OptionalText(std::int32_t node1) const
{
    const TreeNode& node = _Tree1.Node(node1);
    // The type is tested before the text is joined, because JoinedText casts the event to
    // characters.
    return Placeholders() && node.Type() == SAXCharactersEventType &&
           PlaceholderValues::IgnoresAll(JoinedText(_Tree1, node));
}

bool NodeMatching::MatchesAnyContent(std::int32_t element1) const
{
    const TreeNode& element = _Tree1.Node(element1);
    // Subtrees are contiguous: an element of two nodes has exactly one child, the next node.
    return Placeholders() && element.Type() == SAXStartElementEventType && element.size == 2 &&
           OptionalText(element1 + 1);
}

bool NodeMatching::SubtreesEqual(std::int32_t index1, std::int32_t index2) const
{
    // The flat scan pairs nodes by their offset, which holds neither for reordered children nor
    // for a placeholder that stands for content of another size.
    const ComparisonRules* rules = _Tree1.Rules();
    if (rules != nullptr && (!rules->UnorderedRules().empty() || rules->Placeholders()))
        return WalkedSubtreesEqual(index1, index2);
    const std::int32_t size = _Tree1.Node(index1).size;
    // Equal sizes at the top also keep every offset below inside the second subtree.
    if (_Tree2.Node(index2).size != size)
        return false;
    // Nodes lie in document order, so equal sizes at each offset mean equal shape. An element with
    // a child and a grandchild has sizes 3, 2, 1; one with two children has 3, 1, 1, and the scan
    // stops at offset 1.
    for (std::int32_t offset = 0; offset < size; ++offset)
        if (_Tree1.Node(index1 + offset).size != _Tree2.Node(index2 + offset).size ||
            !NodesEqual(index1 + offset, index2 + offset))
            return false;
    return true;
}

bool NodeMatching::WalkedSubtreesEqual(std::int32_t index1, std::int32_t index2) const
{
    // An explicit stack: documents may nest deeper than the call stack allows.
    std::vector<std::pair<std::int32_t, std::int32_t>> pending{{index1, index2}};
    while (!pending.empty())
    {
        // The pair is copied out, since pop_back ends the life of the stack's own.
        const auto [node1, node2] = pending.back();
        pending.pop_back();
        // An element of any content is excused from the size test, but its name and attributes
        // must still agree.
        const bool anyContent = MatchesAnyContent(node1);
        if ((!anyContent && _Tree1.Node(node1).size != _Tree2.Node(node2).size) || !NodesEqual(node1, node2))
            return false;
        if (_Tree1.Node(node1).Type() != SAXStartElementEventType || anyContent)
            continue;
        const std::vector<std::int32_t> children1 = _Tree1.Children(node1);
        const std::vector<std::int32_t> children2 = _Tree2.Children(node2);
        // Equal sizes do not imply equal child counts: size 3 fits two children or a child with a
        // grandchild. The test also keeps the indexing of children2 in range.
        if (children1.size() != children2.size())
            return false;
        if (!Unordered(node1, node2))
        {
            // The order of pushing does not affect the result, as every pair has to prove equal.
            for (std::size_t at = 0; at < children1.size(); ++at)
                pending.emplace_back(children1[at], children2[at]);
            continue;
        }
        // Children of equal content hash alike: each pairs with an unused child of the same hash.
        std::unordered_multimap<std::uint64_t, std::int32_t> unused;
        for (std::int32_t child : children2)
            unused.emplace(_Tree2.Node(child).hash, child);
        for (std::int32_t child : children1)
        {
            // The hash only proposes a partner; the pushed pair is still compared node by node.
            const auto found = unused.find(_Tree1.Node(child).hash);
            if (found == unused.end())
                return false;
            pending.emplace_back(child, found->second);
            // Each child serves once: for x, x against x, y the second x finds nothing left and
            // the subtrees differ.
            unused.erase(found);
        }
    }
    return true;
}
