#pragma once

#include "alignment/DocumentTree.h"
#include "edits/NodesByStep.h"
#include <QelXmlTools/Edits.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// What becomes of one of theirs's edits, held against ours's edits of the same base.
struct TheirsEdit
{
    enum class Fate
    {
        // Carried onto ours.
        Carry,
        // Ours made the same change.
        Agreed,
        // It clashes with one of ours's: region shows both versions.
        Conflict
    };
    Fate fate = Fate::Carry;
    // The base node the edit targets (-1: the document).
    std::int32_t node = -1;
    // For a conflict: the base element whose two versions are shown (-1: the document), and why.
    std::int32_t region = -1;
    std::string reason;
    // The clash is in the region's start tag alone (its attributes).
    bool startTag = false;
};

// Holds theirs's edits of a base against ours's: two edits agree when they are the same change, and
// clash when they change one text, attribute or node differently, when one deletes or replaces a
// subtree that the other changes, or when both insert at one place of content whose order counts.
class EditClashes
{
public:
    // nodes: the base node of each path the edits name.
    EditClashes(const DocumentTree& base, const NodesByStep& nodes) : _Base(base), _Nodes(nodes) {}

    std::vector<TheirsEdit> Judge(const std::vector<qelxml::Edit>& ours, const std::vector<qelxml::Edit>& theirs) const;

private:
    std::int32_t NodeOf(const std::string& path) const;
    // The fate of theirs against one of ours's on the same node, or Carry when they do not meet.
    TheirsEdit AgainstSameNode(const qelxml::Edit& theirs, const qelxml::Edit& ours, std::int32_t node) const;
    // A clash with a subtree that the other side deletes or replaces, above or below node.
    bool AgainstSubtrees(const qelxml::Edit& theirs, std::int32_t node, const std::vector<qelxml::Edit>& ours,
                         TheirsEdit& fate) const;
    std::int32_t ParentOf(std::int32_t node) const { return node < 0 ? -1 : _Base.Node(node).parent; }

    const DocumentTree& _Base;
    const NodesByStep& _Nodes;
    // Per base node, ours's edits on it; and ours's nodes in order, for the subtrees theirs removes.
    mutable std::unordered_map<std::int32_t, std::vector<std::size_t>> _OursByNode;
    mutable std::vector<std::pair<std::int32_t, std::size_t>> _OursSorted;
};
