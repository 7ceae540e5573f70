/*
 * Prints and compares processing instructions, which consist of a target and its data. ToString
 * joins the two into markup, and IsEqual checks the kind before it hands over to Matches.
 */
#include "events/SAXProcessingInstructionEvent.h"

#include "events/AppendLiteral.h"

SAXProcessingInstructionEvent::SAXProcessingInstructionEvent(const QELUnicodeString& target,
                                                             const QELUnicodeString& data, std::int32_t line,
                                                             std::int32_t column)
    : SAXEvent(line, column, SAXProcessingInstructionEventType), _Target(target), _Data(data)
{
}

QELUnicodeString SAXProcessingInstructionEvent::ToString() const
{
    // The space before "?>" stays even when the data is empty.
    QELUnicodeString text;
    // The 5 is two units for "<?", one for the space and two for "?>": target "a" with data "b"
    // gives the seven units of "<?a b?>".
    text.Reserve(5 + _Target.GetLengthInChar() + _Data.GetLengthInChar());
    AppendLiteral(text, u"<?");
    text.Append(_Target);
    AppendLiteral(text, u" ");
    text.Append(_Data);
    AppendLiteral(text, u"?>");
    return text;
}

HRESULT SAXProcessingInstructionEvent::IsEqual(const SAXEvent* other, QELXMLDiffOptions& /*options*/,
                                               unsigned char& equal) const
{
    // Cleared first, so that the early return for another kind reports unequal.
    equal = 0;
    if (other->GetType() != GetType())
        return S_OK;
    if (Matches(*static_cast<const SAXProcessingInstructionEvent*>(other)))
        equal = 1;
    return S_OK;
}
