/*
 * Records an end tag's three names and compares them with another end tag's. IsEqual accepts an
 * event of any kind and reads the options, while Matches needs a known end tag and a ready flag.
 * Both come to the same name rule, so a change to that rule reaches both.
 */
#pragma once

#include "events/SAXEvent.h"
#include "events/SAXTagNameRule.h"
#include "string/QELUnicodeStringReleaser.h"

#include <utility>

// An end tag.
class SAXEndElementEvent final : public SAXEvent
{
public:
    // This form leaves the caller's strings as they are; the one below moves from them, so the
    // caller should not rely on their content afterwards.
    SAXEndElementEvent(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                       std::int32_t line, std::int32_t column) noexcept
        : SAXEvent(line, column, SAXEndElementEventType), _URI(uri), _LocalName(localName), _QName(qName)
    {
    }
    // Takes the names over.
    SAXEndElementEvent(QELUnicodeString&& uri, QELUnicodeString&& localName, QELUnicodeString&& qName,
                       std::int32_t line, std::int32_t column) noexcept
        : SAXEvent(line, column, SAXEndElementEventType), _URI(std::move(uri)), _LocalName(std::move(localName)),
          _QName(std::move(qName))
    {
    }
    // "</qName>"
    QELUnicodeString ToString() const override;
    HRESULT IsEqual(const SAXEvent* other, QELXMLDiffOptions& options, unsigned char& equal) const override;
    // IsEqual for another end tag.
    bool Matches(const SAXEndElementEvent& other, bool ignorePrefix) const
    {
        // The rule gets all three names of both tags, along with ignorePrefix; line and column are
        // not passed, so they cannot affect the result.
        return SAXTagNamesMatch(_URI, _LocalName, _QName, other._URI, other._LocalName, other._QName, ignorePrefix);
    }
    // The names as the parser gave them.
    const QELUnicodeString& GetURI() const noexcept { return _URI; }
    // These getters return references into the record, so they must not outlive it.
    const QELUnicodeString& GetLocalName() const noexcept { return _LocalName; }
    const QELUnicodeString& GetQName() const noexcept { return _QName; }
    // Hands the names' references to releaser, before the record is destroyed.
    void ReleaseNames(QELUnicodeStringReleaser& releaser) noexcept
    {
        releaser.Drop(_URI);
        releaser.Drop(_LocalName);
        releaser.Drop(_QName);
    }

private:
    QELUnicodeString _URI;
    QELUnicodeString _LocalName;
    QELUnicodeString _QName;
};
