/*
 * Builds a comment event, prints it as markup and compares it with other events by kind and text.
 */
#include "events/SAXCommentEvent.h"

#include "events/AppendLiteral.h"

SAXCommentEvent::SAXCommentEvent(const QELUnicodeString& text, std::int32_t line, std::int32_t column)
    : SAXEvent(line, column, SAXCommentEventType), _Text(text)
{
}

QELUnicodeString SAXCommentEvent::ToString() const
{
    QELUnicodeString text;
    // The 7 is four units for "<!--" and three for "-->".
    text.Reserve(7 + _Text.GetLengthInChar());
    AppendLiteral(text, u"<!--");
    text.Append(_Text);
    AppendLiteral(text, u"-->");
    return text;
}

HRESULT SAXCommentEvent::IsEqual(const SAXEvent* other, QELXMLDiffOptions& /*options*/, unsigned char& equal) const
{
    equal = 0;
    // The kind must be checked before the cast to SAXCommentEvent.
    if (other->GetType() != GetType())
        return S_OK;
    if (Matches(*static_cast<const SAXCommentEvent*>(other)))
        equal = 1;
    return S_OK;
}
