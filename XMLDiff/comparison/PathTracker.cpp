/*
 * Keeps one frame of child counts for each open element and one for the document, and builds a
 * path from them on request. Take counts a record in the frame at _Depth and notes what kind of
 * node it was; start tags go one frame deeper and end tags come back. Every record must be taken,
 * in document order, or the positions come out wrong.
 */
#include "comparison/PathTracker.h"

#include "events/SAXEndElementEvent.h"
#include "events/SAXProcessingInstructionEvent.h"
#include "events/SAXStartElementEvent.h"
#include "string/QELUnicodeString.h"

// The document's frame is there from the start, so records at the top level have a parent to count
// in.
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

void PathTracker::Open()
{
    // Adding a frame may move the others, so a reference to a frame held by the caller is no
    // longer good after this; Take returns at once.
    if (++_Depth == _Frames.size())
        _Frames.emplace_back();
    Frame& frame = _Frames[_Depth];
    // A reused frame still holds the counts of an earlier element at this depth.
    frame.elements.Clear();
    if (frame.instructions != nullptr)
        frame.instructions->Clear();
    frame.texts = 0;
    frame.comments = 0;
    frame.inText = false;
    _Leaf = Leaf::None;
}

NameCounts& PathTracker::Instructions(Frame& frame)
{
    if (frame.instructions == nullptr)
        frame.instructions = std::make_unique<NameCounts>();
    return *frame.instructions;
}

void PathTracker::Close()
{
    // An end tag with nothing open is ignored, which keeps _Depth from wrapping below zero.
    if (_Depth == 0)
        return;
    --_Depth;
    // The closed element is now the last child counted in its parent's frame, and Path reads its
    // name there.
    _Leaf = Leaf::Element;
    _Frames[_Depth].inText = false;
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
    // With no text yet, a mark gives position 1 and leaves inText false; the characters after it
    // then raise texts to 1, the same position. A later mark in that run keeps 1.
    _LeafPosition = parent.inText ? parent.texts : parent.texts + 1;
}

void PathTracker::Take(const SAXEvent& event)
{
    Frame& parent = _Frames[_Depth];
    switch (event.GetType())
    {
    case SAXStartElementEventType:
        parent.inText = false;
        // The count comes before Open because this frame's last name is what names the new open
        // element.
        parent.elements.Add(View(static_cast<const SAXStartElementEvent&>(event).GetQName()));
        Open();
        return;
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
        parent.inText = false;
        _Leaf = Leaf::Instruction;
        _LeafPosition =
            Instructions(parent).Add(View(static_cast<const SAXProcessingInstructionEvent&>(event).GetTarget()));
        return;
    }
}

std::string PathTracker::ParentPath() const
{
    std::string path;
    // Each frame above the current one names the element open inside it: last names order (1) and
    // item (2) at depth 2 give /order[1]/item[2].
    for (std::size_t level = 0; level < _Depth; ++level)
    {
        path += '/';
        AppendStep(path, _Frames[level].elements.LastName(), _Frames[level].elements.LastCount());
    }
    return path;
}

std::string PathTracker::Path() const
{
    std::string path = ParentPath();
    switch (_Leaf)
    {
    // After a start tag the parent path already ends with that element.
    case Leaf::None: break;
    case Leaf::Element:
        path += '/';
        AppendStep(path, _Frames[_Depth].elements.LastName(), _Frames[_Depth].elements.LastCount());
        break;
    case Leaf::Text: path += "/text()[" + std::to_string(_LeafPosition) + "]"; break;
    case Leaf::Comment: path += "/comment()[" + std::to_string(_LeafPosition) + "]"; break;
    case Leaf::Instruction:
    {
        // This leaf is set only after Take has made the counter in this same frame, so the pointer
        // is not null.
        const std::u16string_view target = _Frames[_Depth].instructions->LastName();
        path += "/processing-instruction('" + QELUnicodeString(target.data(), target.size()).ToUTF8() + "')";
        path += "[" + std::to_string(_LeafPosition) + "]";
        break;
    }
    }
    // The path is empty only before the first record, and then stands for the document itself.
    return path.empty() ? "/" : path;
}
