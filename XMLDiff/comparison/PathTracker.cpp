#include "PathTracker.h"

#include "QELUnicodeString.h"
#include "SAXEndElementEvent.h"
#include "SAXProcessingInstructionEvent.h"
#include "SAXStartElementEvent.h"

PathTracker::PathTracker() : _Frames(1) {}

std::u16string_view PathTracker::View(const QELUnicodeString& text)
{
    return std::u16string_view(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

std::string PathTracker::Step(std::string_view name, std::uint32_t position)
{
    std::string step(name);
    step += '[';
    step += std::to_string(position);
    step += ']';
    return step;
}

void PathTracker::TakeText(Frame& parent, bool startsText)
{
    if (startsText && !parent.inText)
    {
        ++parent.texts;
        parent.inText = true;
    }
    // A CDATA mark before any text names the text that would follow it.
    _Leaf = Step("text()", parent.inText ? parent.texts : parent.texts + 1);
}

void PathTracker::Take(const SAXEvent& event)
{
    Frame& parent = _Frames.back();
    switch (event.GetType())
    {
    case SAXStartElementEventType:
    {
        const auto& start = static_cast<const SAXStartElementEvent&>(event);
        parent.inText = false;
        const std::uint32_t position = ++parent.elements[View(start.GetQName())];
        Frame frame;
        frame.step = Step(start.GetQName().ToUTF8(), position);
        _Frames.push_back(std::move(frame));
        _Leaf.clear();
        return;
    }
    case SAXEndElementEventType:
        if (_Frames.size() > 1)
        {
            _Leaf = std::move(_Frames.back().step);
            _Frames.pop_back();
            _Frames.back().inText = false;
        }
        return;
    case SAXCharactersEventType: TakeText(parent, true); return;
    case SAXStartCDATAEventType:
    case SAXEndCDATAEventType: TakeText(parent, false); return;
    case SAXCommentEventType:
        parent.inText = false;
        _Leaf = Step("comment()", ++parent.comments);
        return;
    case SAXProcessingInstructionEventType:
    {
        const auto& instruction = static_cast<const SAXProcessingInstructionEvent&>(event);
        parent.inText = false;
        const std::uint32_t position = ++parent.instructions[View(instruction.GetTarget())];
        _Leaf = Step("processing-instruction('" + instruction.GetTarget().ToUTF8() + "')", position);
        return;
    }
    }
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
