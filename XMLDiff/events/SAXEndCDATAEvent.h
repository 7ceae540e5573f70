/*
 * Declares a record with no fields beyond the base's position and kind, so two end marks are equal
 * wherever they stand.
 */
#pragma once

#include "events/SAXEvent.h"

// The end mark of a CDATA section.
class SAXEndCDATAEvent : public SAXEvent
{
public:
    SAXEndCDATAEvent(std::int32_t line, std::int32_t column) noexcept : SAXEvent(line, column, SAXEndCDATAEventType) {}
    // "]]>"
    QELUnicodeString ToString() const override;
    HRESULT IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const override;
};
