/*
 * Prints an end tag and compares it with other events, taking the prefix rule from the options.
 */
#include "events/SAXEndElementEvent.h"

#include "QELXMLDiffOptions.h"
#include "events/AppendLiteral.h"

QELUnicodeString SAXEndElementEvent::ToString() const
{
    QELUnicodeString text;
    // The 3 is two units for "</" and one for ">".
    text.Reserve(3 + _QName.GetLengthInChar());
    AppendLiteral(text, u"</");
    text.Append(_QName);
    AppendLiteral(text, u">");
    return text;
}

HRESULT SAXEndElementEvent::IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const
{
    equal = 0;
    // The cast below is valid only for the same kind.
    if (other->GetType() != GetType())
        return S_OK;
    if (Matches(*static_cast<const SAXEndElementEvent*>(other), options.IgnorePrefix() != 0))
        equal = 1;
    return S_OK;
}
