#pragma once

#include "events/SAXEvent.h"
#include "events/SAXProcessingInstructionEvent.h"
#include "events/SAXStartElementEvent.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// Counts the children of one element (or of the document) as written, record by record, and gives
// each the position an XPath step names it by: elements among those of the same qualified name,
// instructions among those of the same target, comments, and text nodes (maximal runs of character
// data and CDATA sections, which only another node ends). Names are viewed in the records, which
// must outlive the counter.
class SiblingCounter
{
public:
    // Takes the next record at this level (a start tag for a child element, whose content is not
    // taken here) and returns the position of its node; a CDATA mark names the text it stands in.
    std::uint32_t Take(const SAXEvent& record)
    {
        switch (record.GetType())
        {
        case SAXStartElementEventType:
            _InText = false;
            return ++_Elements[View(static_cast<const SAXStartElementEvent&>(record).GetQName())];
        case SAXCharactersEventType:
            if (!_InText)
                ++_Texts;
            _InText = true;
            return _Texts;
        case SAXStartCDATAEventType:
        case SAXEndCDATAEventType:
            // A mark before any text names the text that would follow it.
            return _InText ? _Texts : _Texts + 1;
        case SAXCommentEventType: _InText = false; return ++_Comments;
        case SAXProcessingInstructionEventType:
            _InText = false;
            return ++_Instructions[View(static_cast<const SAXProcessingInstructionEvent&>(record).GetTarget())];
        case SAXEndElementEventType: break;
        }
        return 0;
    }
    // A child element ended: text after it is a new text node.
    void ChildEnded() noexcept { _InText = false; }

    static std::u16string_view View(const QELUnicodeString& text)
    {
        return std::u16string_view(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
    }

private:
    std::unordered_map<std::u16string_view, std::uint32_t> _Elements;
    std::unordered_map<std::u16string_view, std::uint32_t> _Instructions;
    std::uint32_t _Texts = 0;
    std::uint32_t _Comments = 0;
    bool _InText = false;
};

// The step name of a record's node: its qualified name, text(), comment(), processing-instruction('t').
std::string StepName(const SAXEvent& record);
// name[position]
std::string Step(std::string_view name, std::uint32_t position);
