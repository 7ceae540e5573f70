#include "DocumentTree.h"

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
        if (event->GetType() == SAXEndElementEventType)
        {
            if (open.empty())
                return E_FAIL;
            TreeNode& element = _Nodes[static_cast<std::size_t>(open.back())];
            element.last = position - 1;
            element.size = static_cast<std::int32_t>(_Nodes.size()) - open.back();
            open.pop_back();
            continue;
        }
        TreeNode node;
        node.event = event;
        node.position = run.End == 0 ? position - 1 : run.From - 1;
        node.last = position - 1;
        node.parent = open.empty() ? -1 : open.back();
        if (event->GetType() == SAXStartElementEventType)
            open.push_back(static_cast<std::int32_t>(_Nodes.size()));
        _Nodes.push_back(node);
    }
    return open.empty() ? S_OK : E_FAIL;
}

std::vector<std::int32_t> DocumentTree::Children(std::int32_t parent) const
{
    std::vector<std::int32_t> children;
    const std::int32_t end =
        parent < 0 ? static_cast<std::int32_t>(_Nodes.size()) : parent + Node(parent).size;
    for (std::int32_t child = parent + 1; child < end; child += Node(child).size)
        children.push_back(child);
    return children;
}

EventCursor::Run DocumentTree::RunOf(const TreeNode& node) const
{
    EventCursor::Run run;
    if (node.Type() != SAXCharactersEventType || node.last == node.position)
        return run;
    run.First = static_cast<const SAXCharactersEvent*>(node.event);
    run.From = node.position + 1;
    run.End = node.last + 1;
    return run;
}
