#pragma once

#include "events/SAXEvent.h"

// The start mark of a CDATA section.
class SAXStartCDATAEvent : public SAXEvent
{
public:
    SAXStartCDATAEvent(std::int32_t line, std::int32_t column) noexcept : SAXEvent(line, column, SAXStartCDATAEventType)
    {
    }
    // "<![CDATA["
    QELUnicodeString ToString() const override;
    HRESULT IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const override;
};
