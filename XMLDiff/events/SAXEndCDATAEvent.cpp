/*
 * Prints the closing mark of a CDATA section and compares such marks, which carry no text of their
 * own.
 */
#include "events/SAXEndCDATAEvent.h"

QELUnicodeString SAXEndCDATAEvent::ToString() const { return QELUnicodeString("]]>"); }

HRESULT SAXEndCDATAEvent::IsEqual(const SAXEvent* other, QELXMLDiffOptions& /*options*/, unsigned char& equal) const
{
    // The kind alone decides.
    equal = other->GetType() == GetType() ? 1 : 0;
    return S_OK;
}
