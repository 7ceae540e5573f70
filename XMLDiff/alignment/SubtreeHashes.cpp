#include "SubtreeHashes.h"

#include "SAXCommentEvent.h"
#include "SAXProcessingInstructionEvent.h"
#include "SAXStartElementEvent.h"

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
    std::uint64_t hash = SubtreeHashes::Signature(node, options);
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

void SubtreeHashes::Fill(DocumentTree& tree, const QELXMLDiffOptions& options)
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

std::uint64_t SubtreeHashes::Signature(const TreeNode& node, const QELXMLDiffOptions& options)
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

