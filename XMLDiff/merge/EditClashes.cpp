/*
 * Decides whether each of theirs's edits can be carried onto ours, repeats a change of ours, or
 * conflicts with one. Judge resolves ours's edits to base nodes and indexes them twice: by node,
 * to meet edits on the same node, and sorted by node number, to search a subtree as a range. Each
 * edit of theirs is held against ours's edits on its own node and, unless that already clashed,
 * against removals above it and changes below it. The indexes are mutable members refilled by each
 * call, so two calls on one object must not overlap.
 */
#include "merge/EditClashes.h"

#include "edits/MarkupOutline.h"

#include <algorithm>

namespace
{
using qelxml::Edit;
using qelxml::EditKind;

// The old value takes no part: both sides edit the same base, so an equal target already implies
// it.
bool SameChange(const Edit& a, const Edit& b)
{
    return a.kind == b.kind && a.target == b.target && a.before == b.before && a.attribute == b.attribute &&
           a.newValue == b.newValue;
}

bool IsAttributeEdit(EditKind kind)
{
    return kind == EditKind::SetAttribute || kind == EditKind::RemoveAttribute || kind == EditKind::AddAttribute;
}

// An edit that takes its node's whole subtree away or puts another in its place.
bool RemovesSubtree(EditKind kind)
{
    return kind == EditKind::Delete || kind == EditKind::ReplaceNode || kind == EditKind::Move;
}

TheirsEdit Clash(std::int32_t node, std::int32_t region, std::string reason)
{
    return TheirsEdit{TheirsEdit::Fate::Conflict, node, region, std::move(reason), false};
}

// An insert into the document that brings an element: a new root in place of the one it deletes.
bool InsertsRoot(const Edit& edit)
{
    // Only an insert whose parent is the document can bring a root. Comments or processing
    // instructions inserted there do not count, so the new markup is searched for an element.
    if (edit.kind != EditKind::Insert || edit.target != "/")
        return false;
    for (const MarkupNode& node : TopLevelNodes(edit.newValue))
        if (node.kind == MarkupNode::Kind::Element)
            return true;
    return false;
}
} // namespace

// A path that is not found gives -2, which keeps it apart from -1, the document.
std::int32_t EditClashes::NodeOf(const std::string& path) const { return _Nodes.Find(path).value_or(-2); }

std::vector<TheirsEdit> EditClashes::Judge(const std::vector<Edit>& ours, const std::vector<Edit>& theirs) const
{
    // The indexes hold positions in the previous call's list of edits, which mean nothing for this
    // one.
    _OursByNode.clear();
    _OursSorted.clear();
    for (std::size_t at = 0; at < ours.size(); ++at)
    {
        const std::int32_t node = NodeOf(ours[at].target);
        _OursByNode[node].push_back(at);
        _OursSorted.emplace_back(node, at);
    }
    std::sort(_OursSorted.begin(), _OursSorted.end());
    std::vector<TheirsEdit> fates;
    for (const Edit& edit : theirs)
    {
        const std::int32_t node = NodeOf(edit.target);
        TheirsEdit fate{TheirsEdit::Fate::Carry, node, -1, std::string(), false};
        if (node == -2)
        {
            // Without a base node no smaller region can be named, so the whole document becomes
            // the conflict.
            fates.push_back(Clash(-1, -1, "theirs changed a node the base lacks"));
            continue;
        }
        if (const auto same = _OursByNode.find(node); same != _OursByNode.end())
            for (const std::size_t index : same->second)
            {
                // Ours may have several edits on the node. A Carry leaves the fate as it was, an
                // Agreed can still be overruled by a later clash, and a Conflict is final.
                const TheirsEdit met = AgainstSameNode(edit, ours[index], node);
                if (met.fate != TheirsEdit::Fate::Carry)
                    fate = met;
                if (fate.fate == TheirsEdit::Fate::Conflict)
                    break;
            }
        if (fate.fate != TheirsEdit::Fate::Conflict)
            AgainstSubtrees(edit, node, ours, fate);
        fates.push_back(std::move(fate));
    }
    return fates;
}

TheirsEdit EditClashes::AgainstSameNode(const Edit& theirs, const Edit& ours, std::int32_t node) const
{
    // Tested before the removal rule, so that two equal deletions agree instead of clashing.
    if (SameChange(theirs, ours))
        return TheirsEdit{TheirsEdit::Fate::Agreed, node, -1, std::string(), false};
    const TheirsEdit carry{TheirsEdit::Fate::Carry, node, -1, std::string(), false};
    if (RemovesSubtree(theirs.kind) || RemovesSubtree(ours.kind))
    {
        const bool oursRemoves = RemovesSubtree(ours.kind) && !RemovesSubtree(theirs.kind);
        const char* reason = oursRemoves                 ? "ours deleted or replaced what theirs changed"
                             : RemovesSubtree(ours.kind) ? "both replaced the node differently"
                                                         : "theirs deleted or replaced what ours changed";
        // One version may lack the node altogether, so the parent is the region that can show
        // both.
        return Clash(node, ParentOf(node), reason);
    }
    if (IsAttributeEdit(theirs.kind) && IsAttributeEdit(ours.kind))
    {
        // Changes to different attributes of one element do not meet.
        if (theirs.attribute != ours.attribute)
            return carry;
        TheirsEdit clash = Clash(node, node, "both changed the attribute " + theirs.attribute);
        clash.startTag = true;
        return clash;
    }
    if (theirs.kind == EditKind::ReplaceText && ours.kind == EditKind::ReplaceText)
        return Clash(node, ParentOf(node), "both changed the text");
    // A document has one root: two new ones clash wherever each side put its own.
    if (InsertsRoot(theirs) && InsertsRoot(ours) && !SameChange(theirs, ours))
        return Clash(node, node, "both replaced the root element");
    if (theirs.kind == EditKind::Insert && ours.kind == EditKind::Insert && theirs.before == ours.before)
    {
        // Where order does not count, both insertions stand; ours's comes first, as Apply puts
        // theirs's before the same child that ours's already stands before.
        if (node >= 0 && _Base.UnorderedRuleOf(node) >= 0)
            return carry;
        return Clash(node, node, "both inserted at the same place");
    }
    return carry;
}

bool EditClashes::AgainstSubtrees(const Edit& theirs, std::int32_t node, const std::vector<Edit>& ours,
                                  TheirsEdit& fate) const
{
    // Ours removed a subtree above theirs's node.
    for (std::int32_t above = ParentOf(node); above >= 0; above = ParentOf(above))
    {
        // The climb starts at the parent, because ours's edits on the node itself were met in
        // AgainstSameNode.
        const auto same = _OursByNode.find(above);
        if (same == _OursByNode.end())
            continue;
        for (const std::size_t index : same->second)
            if (RemovesSubtree(ours[index].kind))
            {
                fate = Clash(node, ParentOf(above), "ours deleted or replaced what theirs changed");
                return true;
            }
    }
    // Theirs removes a subtree that ours changed inside.
    if (!RemovesSubtree(theirs.kind) || node < 0)
        return false;
    // Nodes are numbered in document order, so a subtree is a range: node 4 with size 3 covers 4
    // to 6, and end is 7.
    const std::int32_t end = node + _Base.Node(node).size;
    // No index reaches ours.size(), so the search passes ours's edits on the node itself. With 3
    // edits, (4, 3) sorts after (4, 2) and before (5, 0), and the result is the first edit on a
    // later node.
    const auto first = std::upper_bound(_OursSorted.begin(), _OursSorted.end(), std::make_pair(node, ours.size()));
    if (first == _OursSorted.end() || first->first >= end)
        return false;
    fate = Clash(node, ParentOf(node), "theirs deleted or replaced what ours changed");
    return true;
}
