#pragma once

#include "Relaxations.h"
#include "alignment/DocumentTree.h"

#include <cstdint>

// What a comparison counts as equal between nodes of two trees, under the relaxations the records were
// made and the trees built under.
class NodeMatching
{
public:
    NodeMatching(const DocumentTree& tree1, const DocumentTree& tree2, const Relaxations& relaxations) noexcept
        : _Tree1(tree1), _Tree2(tree2), _Relaxations(relaxations)
    {
    }

    // Whether two nodes have the same signature (checked beyond the hash).
    bool SameSignature(std::int32_t index1, std::int32_t index2) const;
    // Whether two nodes are equal as records (an element's name and attributes, not its content).
    bool NodesEqual(std::int32_t index1, std::int32_t index2) const;
    // Whether two subtrees are equal node for node.
    bool SubtreesEqual(std::int32_t index1, std::int32_t index2) const;
    // Whether two texts are equal, their runs joined.
    bool TextsEqual(const TreeNode& text1, const TreeNode& text2) const;

    // True when the rules decide how two elements' attributes compare (values or left-out attributes).
    bool RuledAttributes(std::int32_t element1, std::int32_t element2) const;
    // True when an unordered rule selects either element.
    bool Unordered(std::int32_t element1, std::int32_t element2) const;
    // True when values of the first tree may be placeholders, which subtree hashes do not see.
    bool Placeholders() const noexcept;
    // True when a node of the first tree is a text that placeholders let stand for any text or none.
    bool OptionalText(std::int32_t node1) const;
    // True when an element of the first tree has, through a placeholder, any content: only its
    // name and attributes count.
    bool MatchesAnyContent(std::int32_t element1) const;

    const DocumentTree& Tree1() const noexcept { return _Tree1; }
    const DocumentTree& Tree2() const noexcept { return _Tree2; }
    // The relaxations both trees were built under.
    const Relaxations& Relaxed() const noexcept { return _Relaxations; }

private:
    // SubtreesEqual where children of unordered elements pair by equal content in any order, and
    // an element of any content matches whatever its partner holds.
    bool WalkedSubtreesEqual(std::int32_t index1, std::int32_t index2) const;

    const DocumentTree& _Tree1;
    const DocumentTree& _Tree2;
    const Relaxations& _Relaxations;
};
