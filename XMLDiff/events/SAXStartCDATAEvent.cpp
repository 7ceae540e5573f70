/*
 * Renders the start mark of a CDATA section and compares it with other records, ignoring options
 * and position.
 */
#include "events/SAXStartCDATAEvent.h"

QELUnicodeString SAXStartCDATAEvent::ToString() const { return QELUnicodeString("<![CDATA["); }

HRESULT SAXStartCDATAEvent::IsEqual(const SAXEvent* other, QELXMLDiffOptions& /*options*/, unsigned char& equal) const
{
    // The kind alone decides.
    equal = other->GetType() == GetType() ? 1 : 0;
    return S_OK;
}
