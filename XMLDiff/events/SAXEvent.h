#pragma once

#include "QELStatus.h"
#include "QELUnicodeString.h"
#include "SAXEventType.h"

#include <cstdint>

class QELXMLDiffOptions;

// One recorded parser event, stamped with the line and column where the parser
// reported it. Records never change after construction.
class SAXEvent
{
public:
    virtual ~SAXEvent();
    // The text form printed in reports.
    virtual QELUnicodeString ToString() const = 0;
    // Sets equal to 1 when other is the same kind with equal fields under options, else 0.
    // Positions take no part. Returns S_OK on every path.
    virtual HRESULT IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const = 0;

    SAXEventType GetType() const { return _Type; }
    std::int32_t GetLine() const { return _Line; }
    std::int32_t GetColumn() const { return _Column; }

protected:
    SAXEvent(std::int32_t line, std::int32_t column, SAXEventType type);

private:
    SAXEventType _Type;
    std::int32_t _Line;
    std::int32_t _Column;
};
