/*
 * Gives each node a 64-bit hash of its subtree in one backward pass over the node array. A node's
 * own hash starts from its signature and takes in its text, data or attributes; the finished
 * hashes of its children are folded in after that, and the subtree size last. When the tree
 * carries comparison rules, values and attributes go in the form those rules compare. Hashes of
 * two trees can therefore be compared only when both were filled under the same rules and
 * relaxations.
 */
#include "alignment/SubtreeHashes.h"

#include "UnitHash.h"
#include "alignment/RuledValues.h"
#include "events/SAXCommentEvent.h"
#include "events/SAXProcessingInstructionEvent.h"
#include "events/SAXStartElementEvent.h"

#include <functional>
#include <string_view>

namespace
{

// Order counts: mixing a then b generally differs from b then a, so swapped children or attributes
// show. Overflow just wraps, as the type is unsigned.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + UnitHash::kSpread + (hash << 6) + (hash >> 2);
    return hash * UnitHash::kPrime;
}

// The standard promises equal std::hash results only within one run of a program, so these values
// must not be stored.
std::uint64_t HashOf(const QELUnicodeString& text)
{
    return std::hash<std::u16string_view>()(
        std::u16string_view(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar())));
}

// A text's hash unit by unit, so that a run hashes as its joined text whatever its pieces.
std::uint64_t TextHash(const DocumentTree& tree, const TreeNode& node)
{
    EventCursor::Pieces pieces(tree.Cursor(), static_cast<const SAXCharactersEvent&>(*node.event), tree.RunOf(node));
    std::uint64_t hash = UnitHash::kOffset;
    const QELUCChar* units = nullptr;
    int length = 0;
    while (pieces.Take(units, length))
        for (int at = 0; at < length; ++at)
            hash = UnitHash::Add(hash, units[at]);
    return hash;
}

std::uint64_t NameHash(const SAXStartElementEvent& start, const Relaxations& relaxations)
{
    if (!relaxations.ignorePrefix)
        return HashOf(start.GetQName());
    // URI and local name are hashed apart and then mixed, so a:x and b:x bound to the same URI
    // hash alike.
    return Mix(HashOf(start.GetURI()), HashOf(start.GetLocalName()));
}

std::uint64_t OwnHash(const DocumentTree& tree, const TreeNode& node, const Relaxations& relaxations)
{
    // The signature already holds the element name or the instruction target, so only the
    // remaining content is added below.
    std::uint64_t hash = SubtreeHashes::Signature(node, relaxations);
    switch (node.Type())
    {
    case SAXStartElementEventType:
    {
        const QELListValQELUnicodeString& attributes =
            static_cast<const SAXStartElementEvent&>(*node.event).GetAttributes();
        for (int position = 1; position <= attributes.Size(); ++position)
            hash = Mix(hash, HashOf(attributes[position]));
        return hash;
    }
    case SAXCharactersEventType: return Mix(hash, TextHash(tree, node));
    case SAXCommentEventType: return Mix(hash, HashOf(static_cast<const SAXCommentEvent&>(*node.event).GetText()));
    case SAXProcessingInstructionEventType:
        return Mix(hash, HashOf(static_cast<const SAXProcessingInstructionEvent&>(*node.event).GetData()));
    default: return hash;
    }
}

// OwnHash under the tree's rules: values hash as the rules compare them, left-out attributes not at all.
std::uint64_t RuledOwnHash(const DocumentTree& tree, std::int32_t index, const Relaxations& relaxations)
{
    const ComparisonRules& rules = *tree.Rules();
    const TreeNode& node = tree.Node(index);
    // Without value rules, text falls through to OwnHash, which hashes it piece by piece and needs
    // no joined copy.
    if (node.Type() == SAXCharactersEventType && rules.Values().Any())
        return Mix(SubtreeHashes::Signature(node, relaxations), rules.Values().Hash(JoinedText(tree, node), true));
    if (node.Type() != SAXStartElementEventType)
        return OwnHash(tree, node, relaxations);
    std::uint64_t hash = SubtreeHashes::Signature(node, relaxations);
    for (const KeptAttribute& kept : KeptAttributes(tree, index))
        hash = Mix(Mix(hash, std::hash<std::u16string_view>()(kept.attribute.name)),
                   rules.Values().Hash(kept.attribute.value, false));
    return hash;
}

} // namespace

void SubtreeHashes::Fill(DocumentTree& tree, const Relaxations& relaxations)
{
    std::vector<TreeNode>& nodes = tree.Nodes();
    const bool ruled = tree.Rules() != nullptr;
    // Children come after their parent: from the end, every child is hashed before its parent.
    for (std::size_t index = nodes.size(); index-- > 0;)
    {
        const std::int32_t at = static_cast<std::int32_t>(index);
        TreeNode& node = nodes[index];
        std::uint64_t hash = ruled ? RuledOwnHash(tree, at, relaxations) : OwnHash(tree, node, relaxations);
        // Children of an unordered element count in any order: their hashes are added up.
        const bool unordered = ruled && tree.UnorderedRuleOf(at) >= 0;
        std::uint64_t children = 0;
        // A subtree fills a contiguous range and its size counts the node itself. A node at 4 of
        // size 5 ends at 9; a first child at 5 of size 3 puts the next one at 8.
        const std::size_t end = index + static_cast<std::size_t>(node.size);
        for (std::size_t child = index + 1; child < end; child += static_cast<std::size_t>(nodes[child].size))
        {
            // A sum ignores order yet still counts duplicates, which an exclusive or would cancel
            // in pairs.
            if (unordered)
                children += Mix(0, nodes[child].hash);
            else
                hash = Mix(hash, nodes[child].hash);
        }
        // For ordered or childless elements the sum stays 0, so an empty element hashes the same
        // whether or not an unordered rule selects it.
        node.hash = Mix(Mix(hash, children), static_cast<std::uint64_t>(node.size));
    }
}

std::uint64_t SubtreeHashes::Signature(const TreeNode& node, const Relaxations& relaxations)
{
    const std::uint64_t kind = static_cast<std::uint64_t>(node.Type()) + 1;
    switch (node.Type())
    {
    case SAXStartElementEventType:
        return Mix(kind, NameHash(static_cast<const SAXStartElementEvent&>(*node.event), relaxations));
    case SAXProcessingInstructionEventType:
        return Mix(kind, HashOf(static_cast<const SAXProcessingInstructionEvent&>(*node.event).GetTarget()));
    // Text and comments carry no name, so all nodes of one such kind share a signature whatever
    // they contain.
    default: return Mix(kind, 0);
    }
}
