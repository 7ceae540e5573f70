/*
 * Follows a stream of records with a stack of sibling counters and builds the last node's paths
 * from it on request. Take counts a node in its parent's frame before Open moves _Depth down.
 */
#include "paths/PathTracker.h"

#include "paths/XPathSteps.h"
#include "string/QELUnicodeString.h"

PathTracker::PathTracker() : _Frames(1) {}

void PathTracker::Open()
{
    if (++_Depth == _Frames.size())
        _Frames.emplace_back();
    _Frames[_Depth].Clear();
    _Leaf = kNoLeaf;
}

void PathTracker::Close()
{
    // An end tag with no element open is ignored; _Depth is unsigned and would wrap round.
    if (_Depth == 0)
        return;
    --_Depth;
    _Leaf = SAXEndElementEventType;
    _Frames[_Depth].ChildEnded();
}

void PathTracker::Take(const SAXEvent& event)
{
    const SAXEventType type = event.GetType();
    if (type == SAXEndElementEventType)
    {
        Close();
        return;
    }
    const std::uint32_t position = _Frames[_Depth].Take(event, _Namespaces);
    if (type == SAXStartElementEventType)
    {
        Open();
        return;
    }
    _Leaf = type;
    _LeafPosition = position;
}

// The two positions can differ, because the XPath step ignores prefixes: of a:item and b:item in
// one namespace, the second is b:item[1] in the readable path but [2] in the XPath.
void PathTracker::AppendElementSteps(NodePath& paths, const SiblingCounter& counter) const
{
    const QELUnicodeString& uri = _Namespaces.URIOf(counter.LastElementURI());
    paths.path += '/';
    paths.path += Step(StepName(SAXStartElementEventType, counter.LastElementName()), counter.LastElementPosition());
    paths.xpath += '/';
    paths.xpath += ElementXPathStep(std::u16string_view(uri.ConvertToUCChar(), std::size_t(uri.GetLengthInChar())),
                                    LocalPart(counter.LastElementName()), counter.LastElementPositionByNamespace());
}

NodePath PathTracker::Paths() const
{
    NodePath paths;
    // Each frame below _Depth names an open element: inside order's second item, frames 0 and 1
    // give /order[1]/item[2]. After that item's end tag _Depth is 1, so the loop gives /order[1]
    // and the end element case adds item[2] from frame 1.
    for (std::size_t level = 0; level < _Depth; ++level)
        AppendElementSteps(paths, _Frames[level]);
    const SiblingCounter& counter = _Frames[_Depth];
    std::string leaf;
    switch (_Leaf)
    {
    case kNoLeaf: break;
    case SAXEndElementEventType: AppendElementSteps(paths, counter); break;
    case SAXProcessingInstructionEventType:
        leaf = Step(StepName(SAXProcessingInstructionEventType, counter.LastInstructionTarget()), _LeafPosition);
        break;
    default: leaf = Step(StepName(static_cast<SAXEventType>(_Leaf), std::u16string_view()), _LeafPosition); break;
    }
    // Text, comments and instructions have no namespace: both paths name them alike.
    if (!leaf.empty())
    {
        paths.path += '/' + leaf;
        paths.xpath += '/' + leaf;
    }
    if (paths.path.empty())
        paths.path = paths.xpath = "/";
    return paths;
}
