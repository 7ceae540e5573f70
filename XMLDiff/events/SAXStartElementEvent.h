#pragma once

#include "QELListValQELUnicodeString.h"
#include "SAXEvent.h"

// A start tag with its canonical, sorted attribute strings.
class SAXStartElementEvent : public SAXEvent
{
public:
    SAXStartElementEvent(const QELUnicodeString& uri, const QELUnicodeString& localName,
                         const QELUnicodeString& qName, const QELListValQELUnicodeString& attributes,
                         std::int32_t line, std::int32_t column);
    // Takes the attribute list over instead of copying it.
    SAXStartElementEvent(const QELUnicodeString& uri, const QELUnicodeString& localName,
                         const QELUnicodeString& qName, QELListValQELUnicodeString&& attributes, std::int32_t line,
                         std::int32_t column);
    // "<qName attr1 attr2>"
    QELUnicodeString ToString() const override;
    HRESULT IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const override;

private:
    QELUnicodeString _URI;
    QELUnicodeString _LocalName;
    QELUnicodeString _QName;
    QELListValQELUnicodeString _Attributes;
};
