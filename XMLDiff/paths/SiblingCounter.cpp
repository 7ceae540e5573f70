/*
 * Numbers sibling nodes as their records arrive and builds the text of the steps that name them.
 * Take routes each record by its type to a counter for its kind; elements and instructions are
 * counted per name, comments and texts by plain totals. A flag, _InText, carries over between
 * calls so that adjacent character data and CDATA sections share one number, which makes the order
 * of records matter. StepName and Step hold no state and only turn a name and a position into
 * text.
 */
#include "paths/SiblingCounter.h"
#include "UnitsView.h"

#include "events/SAXProcessingInstructionEvent.h"
#include "events/SAXStartElementEvent.h"
#include "paths/XPathSteps.h"
#include "string/QELUnicodeString.h"

namespace
{

} // namespace

// _Instructions is owned through a unique_ptr, so the copy gets its own NameCounts, or none when
// other has none.
SiblingCounter::SiblingCounter(const SiblingCounter& other)
    : _Elements(other._Elements),
      _Instructions(other._Instructions != nullptr ? std::make_unique<NameCounts>(*other._Instructions) : nullptr),
      _Texts(other._Texts), _Comments(other._Comments), _InText(other._InText)
{
}

SiblingCounter& SiblingCounter::operator=(const SiblingCounter& other)
{
    if (this != &other)
        *this = SiblingCounter(other);
    return *this;
}

void SiblingCounter::Clear() noexcept
{
    _Elements.Clear();
    // The counter is emptied, not released, so the next parent with instructions reuses it.
    if (_Instructions != nullptr)
        _Instructions->Clear();
    _Texts = 0;
    _Comments = 0;
    _InText = false;
}

NameCounts& SiblingCounter::Instructions()
{
    if (_Instructions == nullptr)
        _Instructions = std::make_unique<NameCounts>();
    return *_Instructions;
}

std::uint32_t SiblingCounter::Take(const SAXEvent& record, NamespaceIds& ids)
{
    switch (record.GetType())
    {
    case SAXStartElementEventType:
        _InText = false;
        {
            const auto& start = static_cast<const SAXStartElementEvent&>(record);
            return _Elements.AddElement(start.GetQName(), start.GetURI(), ids);
        }
    case SAXCharactersEventType:
        // Only the first record of a run counts. Characters, a CDATA start, characters, a comment
        // and characters give text 1, 1, 1, comment 1, then text 2.
        if (!_InText)
            ++_Texts;
        _InText = true;
        return _Texts;
    // A mark changes no state. After one text and a comment it gives 2, and characters that follow
    // then count as 2 themselves.
    case SAXStartCDATAEventType:
    case SAXEndCDATAEventType:
        // A mark before any text names the text that would follow it.
        return _InText ? _Texts : _Texts + 1;
    case SAXCommentEventType: _InText = false; return ++_Comments;
    case SAXProcessingInstructionEventType:
        _InText = false;
        return Instructions().Add(View(static_cast<const SAXProcessingInstructionEvent&>(record).GetTarget()));
    case SAXEndElementEventType: break;
    }
    return 0;
}

std::uint32_t SiblingCounter::LastElementPositionByNamespace() const
{
    // Looked up at the time of the call, so it describes the last element taken, not an earlier
    // one.
    return _Elements.CountOfExpandedName(_Elements.LastURI(), LocalPart(_Elements.LastName()));
}

std::u16string_view SiblingCounter::LastInstructionTarget() const noexcept
{
    return _Instructions == nullptr ? std::u16string_view() : _Instructions->LastName();
}

std::string StepName(SAXEventType type, std::u16string_view name)
{
    switch (type)
    {
    case SAXStartElementEventType:
    case SAXEndElementEventType: return QELUnicodeString(name.data(), name.size()).ToUTF8();
    case SAXCommentEventType: return "comment()";
    case SAXProcessingInstructionEventType:
        return "processing-instruction('" + QELUnicodeString(name.data(), name.size()).ToUTF8() + "')";
    // Character data and both CDATA marks end here, since all of them name a text node.
    default: return "text()";
    }
}

std::string StepName(const SAXEvent& record)
{
    switch (record.GetType())
    {
    case SAXStartElementEventType:
        return StepName(record.GetType(), View(static_cast<const SAXStartElementEvent&>(record).GetQName()));
    case SAXProcessingInstructionEventType:
        return StepName(record.GetType(), View(static_cast<const SAXProcessingInstructionEvent&>(record).GetTarget()));
    default: return StepName(record.GetType(), std::u16string_view());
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
