/*
 * Turns the flat list of recorded events into an array of nodes in document order, where a subtree
 * is the slice of size nodes starting at its root. Both builds pull records through the cursor,
 * which moves position past what it returned, and keep the indexes of open elements on a stack
 * until their end tags fill in last and size. The build with rules also notes each element's
 * unordered rule and left-out attributes for the lookups further down.
 */
#include "alignment/DocumentTree.h"

#include "alignment/WrittenAttributes.h"
#include "rules/RuleTracker.h"

#include <algorithm>

bool DocumentTree::AddNode(SAXEvent* event, const EventCursor::Run& run, int position, std::vector<std::int32_t>& open)
{
    if (event->GetType() == SAXEndElementEventType)
    {
        if (open.empty())
            return false;
        // An end tag adds no node but completes the element it closes. If that element has index 2
        // and there are five nodes so far, size becomes 5 - 2 = 3: itself and two descendants.
        TreeNode& element = _Nodes[static_cast<std::size_t>(open.back())];
        element.last = position - 1;
        element.size = static_cast<std::int32_t>(_Nodes.size()) - open.back();
        open.pop_back();
        return true;
    }
    TreeNode node;
    node.event = event;
    // The cursor has already moved on, so position - 1 is the last entry covered. For joined text,
    // run.From is the entry after the first piece: a run over entries 4 to 6 has From 5 and leaves
    // position at 7, which gives position 4 and last 6.
    node.position = run.End == 0 ? position - 1 : run.From - 1;
    node.last = position - 1;
    node.parent = open.empty() ? -1 : open.back();
    if (event->GetType() == SAXStartElementEventType)
        open.push_back(static_cast<std::int32_t>(_Nodes.size()));
    _Nodes.push_back(node);
    return true;
}

HRESULT DocumentTree::Build()
{
    _Nodes.clear();
    std::vector<std::int32_t> open;
    int position = 1;
    for (;;)
    {
        SAXEvent* event = nullptr;
        EventCursor::Run run;
        const HRESULT status = _Cursor.Find(position, event, run);
        if (QELFailed(status))
            return status;
        if (event == nullptr)
            break;
        if (!AddNode(event, run, position, open))
            return E_FAIL;
    }
    return open.empty() ? S_OK : E_FAIL;
}

HRESULT DocumentTree::SkipSubtree(int& position)
{
    // The start tag is already consumed, so depth begins at 1 and the loop stops just past the
    // matching end tag.
    for (int depth = 1; depth > 0;)
    {
        SAXEvent* event = nullptr;
        EventCursor::Run run;
        const HRESULT status = _Cursor.Find(position, event, run);
        if (QELFailed(status))
            return status;
        if (event == nullptr)
            return E_FAIL;
        if (event->GetType() == SAXStartElementEventType)
            ++depth;
        else if (event->GetType() == SAXEndElementEventType)
            --depth;
    }
    return S_OK;
}

HRESULT DocumentTree::Build(const ComparisonRules& rules, const AttributeNameBook& names)
{
    _Rules = &rules;
    _Names = &names;
    _Nodes.clear();
    _Unordered.clear();
    _IgnoredAttributes.clear();
    RuleTracker tracker(rules);
    std::vector<std::int32_t> open;
    int position = 1;
    for (;;)
    {
        SAXEvent* event = nullptr;
        EventCursor::Run run;
        HRESULT status = _Cursor.Find(position, event, run);
        if (QELFailed(status))
            return status;
        if (event == nullptr)
            break;
        const std::int32_t index = static_cast<std::int32_t>(_Nodes.size());
        if (event->GetType() == SAXStartElementEventType)
        {
            const ElementScope scope{*this, open.empty() ? -1 : open.back(), position - 1};
            const RecordedElement element(static_cast<const SAXStartElementEvent&>(*event), scope, names);
            const RuleTracker::ElementRules verdict = tracker.Enter(element);
            if (verdict.ignored)
            {
                // SkipSubtree consumes this element's end tag, so the Leave below never runs for
                // it; without this call the tracker would stay one level too deep.
                tracker.Leave();
                if (QELFailed(status = SkipSubtree(position)))
                    return status;
                continue;
            }
            // Nodes added since the last element, such as texts, get -1 here; index is the slot
            // AddNode fills next.
            _Unordered.resize(static_cast<std::size_t>(index) + 1, -1);
            _Unordered[static_cast<std::size_t>(index)] = verdict.unordered;
            // Nodes and positions are visited in rising order, which leaves the pairs sorted as
            // the binary searches require.
            if (!rules.IgnoredAttributes().empty())
                for (int at = 1; at <= element.AttributeCount(); ++at)
                    if (tracker.AttributeIgnored(element.NamesOf(element.Attribute(at)).View()))
                        _IgnoredAttributes.emplace_back(index, at);
        }
        else if (event->GetType() == SAXEndElementEventType)
            tracker.Leave();
        if (!AddNode(event, run, position, open))
            return E_FAIL;
    }
    _Unordered.resize(_Nodes.size(), -1);
    return open.empty() ? S_OK : E_FAIL;
}

std::int32_t DocumentTree::UnorderedRuleOf(std::int32_t node) const
{
    return static_cast<std::size_t>(node) < _Unordered.size() ? _Unordered[static_cast<std::size_t>(node)] : -1;
}

bool DocumentTree::AttributeIgnored(std::int32_t node, int position) const
{
    return std::binary_search(_IgnoredAttributes.begin(), _IgnoredAttributes.end(), std::make_pair(node, position));
}

bool DocumentTree::HasIgnoredAttributes(std::int32_t node) const
{
    // List positions start at 1, so (node, 0) sorts before any pair of this node and the search
    // lands on its first one, if it has one.
    const auto found = std::lower_bound(_IgnoredAttributes.begin(), _IgnoredAttributes.end(), std::make_pair(node, 0));
    return found != _IgnoredAttributes.end() && found->first == node;
}

std::vector<std::int32_t> DocumentTree::Children(std::int32_t parent) const
{
    std::vector<std::int32_t> children;
    const std::int32_t end = parent < 0 ? static_cast<std::int32_t>(_Nodes.size()) : parent + Node(parent).size;
    // Adding a child's size jumps over its descendants to the next sibling.
    for (std::int32_t child = parent + 1; child < end; child += Node(child).size)
        children.push_back(child);
    return children;
}

EventCursor::Run DocumentTree::RunOf(const TreeNode& node) const
{
    EventCursor::Run run;
    // A text of one entry keeps the default run. Otherwise this reverses AddNode: position 4 and
    // last 6 give From 5 and End 7.
    if (node.Type() != SAXCharactersEventType || node.last == node.position)
        return run;
    run.First = static_cast<const SAXCharactersEvent*>(node.event);
    run.From = node.position + 1;
    run.End = node.last + 1;
    return run;
}
