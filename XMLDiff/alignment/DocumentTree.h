#pragma once

#include "Relaxations.h"
#include "SAXEventList.h"
#include "cursor/EventCursor.h"
#include "events/SAXEvent.h"
#include "handler/AttributeNameBook.h"
#include "rules/ComparisonRules.h"
#include "runtime/QELStatus.h"

#include <cstdint>
#include <vector>

// One node of a document as a comparison sees it: an element with its content, a text (the cursor's
// joined run, named by its first piece), a comment, an instruction or a CDATA mark.
struct TreeNode
{
    // The node's first record: the start tag, the first piece of text, ...
    const SAXEvent* event = nullptr;
    // The hash of the whole subtree under the relaxations (SubtreeHasher fills it).
    std::uint64_t hash = 0;
    // The 1-based list position of event.
    std::int32_t position = 0;
    // The last list position the node covers: an element's end tag, a run's last entry, else position.
    std::int32_t last = 0;
    // The number of nodes of the subtree, this one included.
    std::int32_t size = 1;
    // The index of the parent element's node, or -1 at the top level.
    std::int32_t parent = -1;

    SAXEventType Type() const { return event->GetType(); }
};

// The nodes of one recorded document under the cursor's rules (skipped comments, blank text and CDATA
// marks are no nodes), in document order, so that a subtree is a contiguous range. Reads the records
// of a list that outlives it.
class DocumentTree
{
public:
    DocumentTree(const SAXEventList& list, const Relaxations& relaxations) noexcept
        : _List(list), _Cursor(list, relaxations), _DeclarationsKept(!relaxations.ignoreNsAttributes)
    {
    }

    // Builds the nodes; E_FAIL for a list the cursor cannot read.
    HRESULT Build();
    // Builds the nodes under rules that leave elements or attributes out or pair children regardless
    // of order; names tells the attributes' names as written. Both must outlive the tree.
    HRESULT Build(const ComparisonRules& rules, const AttributeNameBook& names);

    // The rules the tree was built under, or null.
    const ComparisonRules* Rules() const noexcept { return _Rules; }
    // The names of the attributes as written, when the tree was built under rules; else null.
    const AttributeNameBook* Names() const noexcept { return _Names; }
    // The index of the unordered rule that selects an element node, -1 for none.
    std::int32_t UnorderedRuleOf(std::int32_t node) const;
    // True when a rule leaves out the attribute at a 1-based position of an element node's list.
    bool AttributeIgnored(std::int32_t node, int position) const;
    // True when some attribute of the element node is left out.
    bool HasIgnoredAttributes(std::int32_t node) const;

    const std::vector<TreeNode>& Nodes() const noexcept { return _Nodes; }
    std::vector<TreeNode>& Nodes() noexcept { return _Nodes; }
    const TreeNode& Node(std::int32_t index) const { return _Nodes[static_cast<std::size_t>(index)]; }
    const SAXEventList& List() const noexcept { return _List; }
    const EventCursor& Cursor() const noexcept { return _Cursor; }
    // True when the start tags' attribute lists hold the namespace declarations.
    bool DeclarationsKept() const noexcept { return _DeclarationsKept; }

    // The children of a node, or of the document for -1, in order.
    std::vector<std::int32_t> Children(std::int32_t parent) const;
    // The run of a text node, as the cursor's Pieces take it.
    EventCursor::Run RunOf(const TreeNode& node) const;

private:
    // Adds the node of the record the cursor found; false for an end tag that closes nothing.
    bool AddNode(SAXEvent* event, const EventCursor::Run& run, int position, std::vector<std::int32_t>& open);
    // Moves position past the subtree of an element whose start tag the cursor just found.
    HRESULT SkipSubtree(int& position);

    const SAXEventList& _List;
    EventCursor _Cursor;
    bool _DeclarationsKept;
    std::vector<TreeNode> _Nodes;
    const ComparisonRules* _Rules = nullptr;
    const AttributeNameBook* _Names = nullptr;
    // Per node, its unordered rule (kept only when rules pair children regardless of order).
    std::vector<std::int32_t> _Unordered;
    // The left-out attributes, as (node, list position) in increasing order.
    std::vector<std::pair<std::int32_t, int>> _IgnoredAttributes;
};
