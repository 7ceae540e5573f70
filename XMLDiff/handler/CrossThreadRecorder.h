#pragma once

#include "handler/SAX2Handler.h"
#include "string/QELUnicodeStringCopier.h"

// A recorder whose records another thread reads and deletes. The tag names, which a document
// repeats, are copied with references counted ahead, so that this thread does not write, record
// after record, the reference counts the other thread writes as it deletes.
class CrossThreadRecorder final : public SAX2Handler
{
public:
    using SAX2Handler::SAX2Handler;

    HRESULT StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                         const QELISAXAttributes_var& attributes) override;
    HRESULT EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                       const QELUnicodeString& qName) override;
    // Texts the reader shares, such as the interned blanks between tags, are copied as names are.
    HRESULT Characters(const QELUnicodeString& text) override;

private:
    QELUnicodeStringCopier _Names;
};
