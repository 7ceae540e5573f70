#include "NodeMatching.h"

#include "MatchEvents.h"
#include "SAXCommentEvent.h"
#include "SAXProcessingInstructionEvent.h"
#include "SAXStartElementEvent.h"
#include "SAXTagNameRule.h"

#include <functional>
#include <string_view>

namespace
{

constexpr std::uint64_t kPrime = 0x100000001B3ull;

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash * kPrime;
}

std::uint64_t HashOf(const QELUnicodeString& text)
{
    return std::hash<std::u16string_view>()(
        std::u16string_view(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar())));
}

// A text's hash unit by unit, so that a run hashes as its joined text whatever its pieces.
std::uint64_t TextHash(const DocumentTree& tree, const TreeNode& node)
{
    EventCursor::Pieces pieces(tree.Cursor(), static_cast<const SAXCharactersEvent&>(*node.event), tree.RunOf(node));
    std::uint64_t hash = 0xCBF29CE484222325ull;
    const QELUCChar* units = nullptr;
    int length = 0;
    while (pieces.Take(units, length))
        for (int at = 0; at < length; ++at)
            hash = (hash ^ units[at]) * kPrime;
    return hash;
}

std::uint64_t NameHash(const SAXStartElementEvent& start, const QELXMLDiffOptions& options)
{
    if (options.IgnorePrefix() == 0)
        return HashOf(start.GetQName());
    return Mix(HashOf(start.GetURI()), HashOf(start.GetLocalName()));
}

std::uint64_t OwnHash(const DocumentTree& tree, const TreeNode& node, const QELXMLDiffOptions& options)
{
    std::uint64_t hash = NodeMatching::Signature(node, options);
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

} // namespace

void NodeMatching::HashSubtrees(DocumentTree& tree, const QELXMLDiffOptions& options)
{
    std::vector<TreeNode>& nodes = tree.Nodes();
    // Children come after their parent: from the end, every child is hashed before its parent.
    for (std::size_t index = nodes.size(); index-- > 0;)
    {
        TreeNode& node = nodes[index];
        std::uint64_t hash = OwnHash(tree, node, options);
        const std::size_t end = index + static_cast<std::size_t>(node.size);
        for (std::size_t child = index + 1; child < end; child += static_cast<std::size_t>(nodes[child].size))
            hash = Mix(hash, nodes[child].hash);
        node.hash = Mix(hash, static_cast<std::uint64_t>(node.size));
    }
}

std::uint64_t NodeMatching::Signature(const TreeNode& node, const QELXMLDiffOptions& options)
{
    const std::uint64_t kind = static_cast<std::uint64_t>(node.Type()) + 1;
    switch (node.Type())
    {
    case SAXStartElementEventType:
        return Mix(kind, NameHash(static_cast<const SAXStartElementEvent&>(*node.event), options));
    case SAXProcessingInstructionEventType:
        return Mix(kind, HashOf(static_cast<const SAXProcessingInstructionEvent&>(*node.event).GetTarget()));
    default: return Mix(kind, 0);
    }
}

bool NodeMatching::SameSignature(std::int32_t index1, std::int32_t index2) const
{
    const TreeNode& node1 = _Tree1.Node(index1);
    const TreeNode& node2 = _Tree2.Node(index2);
    if (node1.Type() != node2.Type())
        return false;
    if (node1.Type() == SAXStartElementEventType)
    {
        const auto& start1 = static_cast<const SAXStartElementEvent&>(*node1.event);
        const auto& start2 = static_cast<const SAXStartElementEvent&>(*node2.event);
        return SAXTagNamesMatch(start1.GetURI(), start1.GetLocalName(), start1.GetQName(), start2.GetURI(),
                                start2.GetLocalName(), start2.GetQName(), _Options);
    }
    if (node1.Type() == SAXProcessingInstructionEventType)
        return static_cast<const SAXProcessingInstructionEvent&>(*node1.event).GetTarget() ==
               static_cast<const SAXProcessingInstructionEvent&>(*node2.event).GetTarget();
    return true;
}

bool NodeMatching::TextsEqual(const TreeNode& text1, const TreeNode& text2) const
{
    EventCursor::Pieces pieces1(_Tree1.Cursor(), static_cast<const SAXCharactersEvent&>(*text1.event),
                                _Tree1.RunOf(text1));
    EventCursor::Pieces pieces2(_Tree2.Cursor(), static_cast<const SAXCharactersEvent&>(*text2.event),
                                _Tree2.RunOf(text2));
    const QELUCChar* units1 = nullptr;
    const QELUCChar* units2 = nullptr;
    int length1 = 0;
    int length2 = 0;
    for (;;)
    {
        while (length1 == 0 && pieces1.Take(units1, length1))
        {
        }
        while (length2 == 0 && pieces2.Take(units2, length2))
        {
        }
        if (length1 == 0 || length2 == 0)
            return length1 == length2;
        const int common = length1 < length2 ? length1 : length2;
        if (std::u16string_view(units1, static_cast<std::size_t>(common)) !=
            std::u16string_view(units2, static_cast<std::size_t>(common)))
            return false;
        units1 += common;
        units2 += common;
        length1 -= common;
        length2 -= common;
    }
}

bool NodeMatching::NodesEqual(std::int32_t index1, std::int32_t index2) const
{
    const TreeNode& node1 = _Tree1.Node(index1);
    const TreeNode& node2 = _Tree2.Node(index2);
    if (node1.Type() != node2.Type())
        return false;
    if (node1.Type() == SAXCharactersEventType)
        return TextsEqual(node1, node2);
    unsigned char equal = 0;
    return QELSucceeded(MatchEvents(*node1.event, *node2.event, _Options, equal)) && equal != 0;
}

bool NodeMatching::SubtreesEqual(std::int32_t index1, std::int32_t index2) const
{
    const std::int32_t size = _Tree1.Node(index1).size;
    if (_Tree2.Node(index2).size != size)
        return false;
    for (std::int32_t offset = 0; offset < size; ++offset)
        if (_Tree1.Node(index1 + offset).size != _Tree2.Node(index2 + offset).size ||
            !NodesEqual(index1 + offset, index2 + offset))
            return false;
    return true;
}
