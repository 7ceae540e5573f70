/*
 * Builds start tag records, writes them as text and compares them. The two constructors differ
 * only in whether the attribute list is copied or moved from. ToString measures the tag before it
 * appends anything, and IsEqual leaves names and attributes to Matches once the types agree.
 */
#include "events/SAXStartElementEvent.h"

#include "QELXMLDiffOptions.h"
#include "events/AppendLiteral.h"
#include "memory/SAXEventAllocator.h"

#include <utility>

SAXStartElementEvent::SAXStartElementEvent(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                           const QELUnicodeString& qName, const QELListValQELUnicodeString& attributes,
                                           std::int32_t line, std::int32_t column)
    : SAXEvent(line, column, SAXStartElementEventType), _URI(uri), _LocalName(localName), _QName(qName),
      _Attributes(attributes)
{
}

SAXStartElementEvent::SAXStartElementEvent(const QELUnicodeString& uri, const QELUnicodeString& localName,
                                           const QELUnicodeString& qName, QELListValQELUnicodeString&& attributes,
                                           std::int32_t line, std::int32_t column)
    : SAXEvent(line, column, SAXStartElementEventType), _URI(uri), _LocalName(localName), _QName(qName),
      _Attributes(std::move(attributes))
{
}

// Free takes blocks from a carver and from the allocator alike, so neither extra argument is
// needed.
void SAXStartElementEvent::operator delete(void* block, Tail /*tail*/, SAXEventAllocator::Carver* /*carver*/) noexcept
{
    SAXEventAllocator::Free(block);
}

QELUnicodeString SAXStartElementEvent::ToString() const
{
    const int count = _Attributes.Size();
    // Two for the angle brackets, then one space per attribute: name a with id="1" gives 2 + 1 + 1
    // + 6 = 10. The list counts from 1.
    int length = 2 + _QName.GetLengthInChar();
    for (int position = 1; position <= count; ++position)
        length += 1 + _Attributes[position].GetLengthInChar();

    QELUnicodeString text;
    text.Reserve(length);
    AppendLiteral(text, u"<");
    text.Append(_QName);
    for (int position = 1; position <= count; ++position)
    {
        AppendLiteral(text, u" ");
        text.Append(_Attributes[position]);
    }
    AppendLiteral(text, u">");
    return text;
}

HRESULT SAXStartElementEvent::IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const
{
    equal = 0;
    // The cast below is valid only for a record of the same type. Another type is an ordinary
    // difference: S_OK with equal left at 0.
    if (other->GetType() != GetType())
        return S_OK;
    if (Matches(*static_cast<const SAXStartElementEvent*>(other), options.IgnorePrefix() != 0))
        equal = 1;
    return S_OK;
}
