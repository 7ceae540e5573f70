/*
 * Builds the text of XPath steps: StepName gives the name part and Step adds the position, so
 * "item" and 2 become item[2].
 */
#include "comparison/SiblingCounter.h"

std::string StepName(const SAXEvent& record)
{
    switch (record.GetType())
    {
    case SAXStartElementEventType: return static_cast<const SAXStartElementEvent&>(record).GetQName().ToUTF8();
    case SAXCommentEventType: return "comment()";
    case SAXProcessingInstructionEventType:
        return "processing-instruction('" +
               static_cast<const SAXProcessingInstructionEvent&>(record).GetTarget().ToUTF8() + "')";
    // Characters and both CDATA marks land here, but so would an end tag, which gets no element
    // name.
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
