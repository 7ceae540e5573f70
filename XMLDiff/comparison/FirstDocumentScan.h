#pragma once

#include "handler/AttributeNameBook.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXLexicalHandler.h"
#include <QelXmlTools/Compare.h>

#include <string>
#include <vector>

// Reads the first document once, recording nothing, for what a comparison in windows must know
// before anything is compared: the prefixed namespace declarations of its start tags (what the
// prefixes of patterns stand for), and whether an element holds a text that ignores its value
// beside other children (such an element matches any content when that text is its only node,
// which a window that has let its first children go cannot tell).
class FirstDocumentScan : public QELISAXContentHandler
{
public:
    struct Found
    {
        // The declarations only.
        AttributeNameBook declarations;
        bool ignoredTextBesideOthers = false;
    };

    // Reads document into found; false when it cannot be read whole (its comparison then reads it
    // as it would without the scan, for its failure).
    static bool Read(const qelxml::Document& document, Found& found);

    HRESULT StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                         const QELISAXAttributes_var& attributes) override;
    HRESULT EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                       const QELUnicodeString& qName) override;
    HRESULT Characters(const QELUnicodeString& text) override;
    HRESULT ProcessingInstruction(const QELUnicodeString&, const QELUnicodeString&) override { return Other(); }
    HRESULT SkippedEntity(const QELUnicodeString&) override { return Other(); }
    HRESULT StartDocument() override { return S_OK; }
    HRESULT EndDocument() override { return S_OK; }
    HRESULT IgnorableWhiteSpace(const QELUnicodeString&) override { return S_OK; }
    HRESULT SetDocumentLocator(const QELISAXLocator_var&) override { return S_OK; }
    HRESULT StartPrefixMapping(const QELUnicodeString&, const QELUnicodeString&) override { return S_OK; }
    HRESULT EndPrefixMapping(const QELUnicodeString&) override { return S_OK; }

private:
    class Lexical;
    // What is known of an open element's children.
    struct Open
    {
        bool mentionsIgnore = false;
        bool otherChild = false;
    };

    explicit FirstDocumentScan(Found& found) noexcept : _Found(found) {}
    // A child that is no text: a start tag, comment, instruction, CDATA mark or entity.
    HRESULT Other();

    Found& _Found;
    std::vector<Open> _Open;
    // The last units of the text of the innermost open element, so that a mention split between
    // two pieces is found.
    std::u16string _Tail;
};
