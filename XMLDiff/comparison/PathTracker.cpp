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

void PathTracker::AppendStep(std::string& path, std::u16string_view name, std::uint32_t position)
{
    path += QELUnicodeString(name.data(), name.size()).ToUTF8();
    path += '[';
    path += std::to_string(position);
    path += ']';
}

std::uint32_t PathTracker::CountOne(Counts& counts, std::u16string_view name)
{
    // The key's room is kept: a name already counted costs no allocation.
    _Key.assign(name);
    return ++counts[_Key];
}

std::uint32_t PathTracker::CountElement(Frame& parent, std::u16string_view name)
{
    if (parent.lastCount != nullptr && parent.lastName == name)
        return ++*parent.lastCount;
    _Key.assign(name);
    std::uint32_t& count = parent.elements[_Key];
    parent.lastName.assign(name);
    parent.lastCount = &count;
    return ++count;
}

void PathTracker::Open(std::u16string_view name, std::uint32_t position)
{
    if (++_Depth == _Frames.size())
        _Frames.emplace_back();
    Frame& frame = _Frames[_Depth];
    frame.name.assign(name);
    frame.position = position;
    frame.elements.clear();
    frame.instructions.clear();
    frame.texts = 0;
    frame.comments = 0;
    frame.inText = false;
    frame.lastCount = nullptr;
    _Leaf = Leaf::None;
}

void PathTracker::Close()
{
    if (_Depth == 0)
        return;
    Frame& frame = _Frames[_Depth--];
    SetLeaf(Leaf::Element, frame.name, frame.position);
    _Frames[_Depth].inText = false;
}

void PathTracker::SetLeaf(Leaf leaf, std::u16string_view name, std::uint32_t position)
{
    _Leaf = leaf;
    _LeafName.assign(name);
    _LeafPosition = position;
}

void PathTracker::TakeText(Frame& parent, bool startsText)
{
    if (startsText && !parent.inText)
    {
        ++parent.texts;
        parent.inText = true;
    }
    // A CDATA mark before any text names the text that would follow it.
    _Leaf = Leaf::Text;
    _LeafPosition = parent.inText ? parent.texts : parent.texts + 1;
}

void PathTracker::Take(const SAXEvent& event)
{
    Frame& parent = _Frames[_Depth];
    switch (event.GetType())
    {
    case SAXStartElementEventType:
    {
        const std::u16string_view name = View(static_cast<const SAXStartElementEvent&>(event).GetQName());
        parent.inText = false;
        Open(name, CountElement(parent, name));
        return;
    }
    case SAXEndElementEventType: Close(); return;
    case SAXCharactersEventType: TakeText(parent, true); return;
    case SAXStartCDATAEventType:
    case SAXEndCDATAEventType: TakeText(parent, false); return;
    case SAXCommentEventType:
        parent.inText = false;
        _Leaf = Leaf::Comment;
        _LeafPosition = ++parent.comments;
        return;
    case SAXProcessingInstructionEventType:
    {
        const std::u16string_view target = View(static_cast<const SAXProcessingInstructionEvent&>(event).GetTarget());
        parent.inText = false;
        SetLeaf(Leaf::Instruction, target, CountOne(parent.instructions, target));
        return;
    }
    }
}

std::string PathTracker::ParentPath() const
{
    std::string path;
    for (std::size_t level = 1; level <= _Depth; ++level)
    {
        path += '/';
        AppendStep(path, _Frames[level].name, _Frames[level].position);
    }
    return path;
}

std::string PathTracker::Path() const
{
    std::string path = ParentPath();
    switch (_Leaf)
    {
    case Leaf::None: break;
    case Leaf::Element:
        path += '/';
        AppendStep(path, _LeafName, _LeafPosition);
        break;
    case Leaf::Text: path += "/text()[" + std::to_string(_LeafPosition) + "]"; break;
    case Leaf::Comment: path += "/comment()[" + std::to_string(_LeafPosition) + "]"; break;
    case Leaf::Instruction:
        path += "/processing-instruction('" + QELUnicodeString(_LeafName.data(), _LeafName.size()).ToUTF8() + "')";
        path += "[" + std::to_string(_LeafPosition) + "]";
        break;
    }
    return path.empty() ? "/" : path;
}
