/*
 * Holds a comment's text, and keeps the text comparison inline so that callers who know both kinds
 * can skip IsEqual.
 */
#pragma once

#include "events/SAXEvent.h"

// A comment.
class SAXCommentEvent : public SAXEvent
{
public:
    SAXCommentEvent(const QELUnicodeString& text, std::int32_t line, std::int32_t column);
    // "<!--text-->"
    QELUnicodeString ToString() const override;
    HRESULT IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const override;
    // IsEqual for another comment.
    bool Matches(const SAXCommentEvent& other) const { return _Text == other._Text; }
    // The reference is valid only as long as the event lives.
    const QELUnicodeString& GetText() const noexcept { return _Text; }

private:
    QELUnicodeString _Text;
};
