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

    const DocumentTree& Tree1() const noexcept { return _Tree1; }
    const DocumentTree& Tree2() const noexcept { return _Tree2; }
    // The relaxations both trees were built under.
    const Relaxations& Relaxed() const noexcept { return _Relaxations; }

private:
    // SubtreesEqual where children of unordered elements pair by equal content in any order.
    bool UnorderedSubtreesEqual(std::int32_t index1, std::int32_t index2) const;

    const DocumentTree& _Tree1;
    const DocumentTree& _Tree2;
    const Relaxations& _Relaxations;
};
