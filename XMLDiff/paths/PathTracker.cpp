#include "paths/PathTracker.h"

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
    const std::uint32_t position = _Frames[_Depth].Take(event);
    if (type == SAXStartElementEventType)
    {
        Open();
        return;
    }
    _Leaf = type;
    _LeafPosition = position;
}

std::string PathTracker::ParentPath() const
{
    std::string path;
    for (std::size_t level = 0; level < _Depth; ++level)
    {
        const SiblingCounter& counter = _Frames[level];
        path += '/';
        path += Step(StepName(SAXStartElementEventType, counter.LastElementName()), counter.LastElementPosition());
    }
    return path;
}

std::string PathTracker::Path() const
{
    std::string path = ParentPath();
    const SiblingCounter& counter = _Frames[_Depth];
    switch (_Leaf)
    {
    case kNoLeaf: break;
    case SAXEndElementEventType:
        path += '/';
        path += Step(StepName(SAXStartElementEventType, counter.LastElementName()), counter.LastElementPosition());
        break;
    case SAXProcessingInstructionEventType:
        path += '/';
        path += Step(StepName(SAXProcessingInstructionEventType, counter.LastInstructionTarget()), _LeafPosition);
        break;
    default:
        path += '/';
        path += Step(StepName(static_cast<SAXEventType>(_Leaf), std::u16string_view()), _LeafPosition);
        break;
    }
    return path.empty() ? "/" : path;
}
