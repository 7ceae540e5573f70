#pragma once

#include "events/SAXEvent.h"
#include "string/QELUnicodeStringReleaser.h"

#include <utility>

// One piece of character data, or several joined by the cursor.
class SAXCharactersEvent final : public SAXEvent
{
public:
    SAXCharactersEvent(const QELUnicodeString& text, std::int32_t line, std::int32_t column) noexcept
        : SAXEvent(line, column, SAXCharactersEventType), _Text(text)
    {
    }
    // Takes the text over instead of sharing it.
    SAXCharactersEvent(QELUnicodeString&& text, std::int32_t line, std::int32_t column) noexcept
        : SAXEvent(line, column, SAXCharactersEventType), _Text(std::move(text))
    {
    }
    // "\"text\""
    QELUnicodeString ToString() const override;
    HRESULT IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const override;
    // IsEqual for another characters event.
    bool Matches(const SAXCharactersEvent& other) const { return _Text == other._Text; }
    // A copy of the text (shares the buffer).
    QELUnicodeString GetText() const { return _Text; }
    // The text itself, for readers that need no copy.
    const QELUnicodeString& Text() const { return _Text; }
    // Hands the text's reference to releaser, before the record is destroyed.
    void ReleaseText(QELUnicodeStringReleaser& releaser) noexcept { releaser.Drop(_Text); }

private:
    QELUnicodeString _Text;
};
