/*
 * Gives character data its quoted report form and its comparison by text, where another kind of
 * event is unequal rather than an error.
 */
#include "events/SAXCharactersEvent.h"

#include "events/AppendLiteral.h"

#include <utility>

QELUnicodeString SAXCharactersEvent::ToString() const
{
    QELUnicodeString text;
    // The 2 is for the quotes: text of 5 units reserves 7.
    text.Reserve(2 + _Text.GetLengthInChar());
    AppendLiteral(text, u"\"");
    text.Append(_Text);
    AppendLiteral(text, u"\"");
    return text;
}

HRESULT SAXCharactersEvent::IsEqual(const SAXEvent* other, QELXMLDiffOptions& /*options*/, unsigned char& equal) const
{
    equal = 0;
    if (other->GetType() != GetType())
        return S_OK;
    if (Matches(*static_cast<const SAXCharactersEvent*>(other)))
        equal = 1;
    return S_OK;
}
