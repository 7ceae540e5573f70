#pragma once

#include "handler/AttributeNameBook.h"
#include "sax/QELISAXContentHandler.h"
#include <QelXmlTools/Compare.h>

// Reads a document once for the prefixed namespace declarations its start tags carry, recording
// nothing else: what the prefixes of patterns stand for is known before the documents are compared
// in windows. The book notes declarations only.
class DeclarationScan : public QELISAXContentHandler
{
public:
    // Reads document into names; false when it cannot be read whole (its comparison then reads it
    // as it would without the scan, for its failure).
    static bool Read(const qelxml::Document& document, AttributeNameBook& names);

    HRESULT StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                         const QELISAXAttributes_var& attributes) override;
    HRESULT StartDocument() override { return S_OK; }
    HRESULT EndDocument() override { return S_OK; }
    HRESULT EndElement(const QELUnicodeString&, const QELUnicodeString&, const QELUnicodeString&) override
    {
        return S_OK;
    }
    HRESULT Characters(const QELUnicodeString&) override { return S_OK; }
    HRESULT IgnorableWhiteSpace(const QELUnicodeString&) override { return S_OK; }
    HRESULT ProcessingInstruction(const QELUnicodeString&, const QELUnicodeString&) override { return S_OK; }
    HRESULT SetDocumentLocator(const QELISAXLocator_var&) override { return S_OK; }
    HRESULT StartPrefixMapping(const QELUnicodeString&, const QELUnicodeString&) override { return S_OK; }
    HRESULT EndPrefixMapping(const QELUnicodeString&) override { return S_OK; }
    HRESULT SkippedEntity(const QELUnicodeString&) override { return S_OK; }

private:
    explicit DeclarationScan(AttributeNameBook& names) noexcept : _Names(names) {}

    AttributeNameBook& _Names;
};
