/*
 * Holds a processing instruction's target and data and compares them with another's. Both strings
 * must match; where the instruction stood in its document plays no part in Matches.
 */
#pragma once

#include "events/SAXEvent.h"

// A processing instruction.
class SAXProcessingInstructionEvent : public SAXEvent
{
public:
    SAXProcessingInstructionEvent(const QELUnicodeString& target, const QELUnicodeString& data, std::int32_t line,
                                  std::int32_t column);
    // "<?target data?>"
    QELUnicodeString ToString() const override;
    HRESULT IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const override;
    // IsEqual for another instruction.
    bool Matches(const SAXProcessingInstructionEvent& other) const
    {
        // The data is one string here, so a="1" b="2" and b="2" a="1" differ.
        return _Target == other._Target && _Data == other._Data;
    }
    const QELUnicodeString& GetTarget() const noexcept { return _Target; }
    const QELUnicodeString& GetData() const noexcept { return _Data; }

private:
    QELUnicodeString _Target;
    QELUnicodeString _Data;
};
