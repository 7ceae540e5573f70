#include "PathTracker.h"

#include "QELUnicodeString.h"
#include "SAXProcessingInstructionEvent.h"
#include "SAXStartElementEvent.h"

std::string StepName(const SAXEvent& record)
{
    switch (record.GetType())
    {
    case SAXStartElementEventType: return static_cast<const SAXStartElementEvent&>(record).GetQName().ToUTF8();
    case SAXCommentEventType: return "comment()";
    case SAXProcessingInstructionEventType:
        return "processing-instruction('" +
               static_cast<const SAXProcessingInstructionEvent&>(record).GetTarget().ToUTF8() + "')";
    default: return "text()";
    }
}

std::string Step(std::string_view name, std::uint32_t position)
{
    std::string step(name);
    step += '[';
    step += std::to_string(position);
    step += ']';
    return step;
}

PathTracker::PathTracker() : _Frames(1) {}

void PathTracker::Take(const SAXEvent& event)
{
    if (event.GetType() == SAXEndElementEventType)
    {
        if (_Frames.size() > 1)
        {
            _Leaf = std::move(_Frames.back().step);
            _Frames.pop_back();
            _Frames.back().children.ChildEnded();
        }
        return;
    }
    const std::uint32_t position = _Frames.back().children.Take(event);
    if (event.GetType() != SAXStartElementEventType)
    {
        _Leaf = Step(StepName(event), position);
        return;
    }
    Frame frame;
    frame.step = Step(StepName(event), position);
    _Frames.push_back(std::move(frame));
    _Leaf.clear();
}

std::string PathTracker::ParentPath() const
{
    std::string path;
    for (std::size_t level = 1; level < _Frames.size(); ++level)
    {
        path += '/';
        path += _Frames[level].step;
    }
    return path;
}

std::string PathTracker::Path() const
{
    std::string path = ParentPath();
    if (!_Leaf.empty())
    {
        path += '/';
        path += _Leaf;
    }
    return path.empty() ? "/" : path;
}
