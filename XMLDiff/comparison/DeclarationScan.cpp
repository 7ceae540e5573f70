/*
 * Parses a document once to gather the namespace declarations of its start tags into a book the
 * caller owns. Read wires a fresh handler and an error collector into a reader, sets the
 * comparison's features and parses; StartElement then passes each tag's attributes to the book.
 */
#include "comparison/DeclarationScan.h"

#include "documents/DocumentOrigin.h"
#include "documents/ParseFailure.h"
#include "handler/RecordingReader.h"
#include "sax/QELISAXXMLReader.h"

HRESULT DeclarationScan::StartElement(const QELUnicodeString&, const QELUnicodeString&, const QELUnicodeString&,
                                      const QELISAXAttributes_var& attributes)
{
    if (attributes != nullptr)
        _Names.NoteDeclarations(*attributes);
    return S_OK;
}

bool DeclarationScan::Read(const qelxml::Document& document, AttributeNameBook& names)
{
    QELIXMLSAX2Factory_var factory;
    // CreateFactory returns a failure or nothing, so a true condition here means there is no
    // factory to go on with.
    if (CreateFactory(factory))
        return false;
    QELISAXInputSource_var source;
    if (QELFailed(MakeDocumentSource(qelxml::DocumentAccess::OriginOf(document), *factory, source)) ||
        source == nullptr)
        return false;
    const QELISAXContentHandler_var content = QELISAXContentHandler_var::Adopt(new DeclarationScan(names));
    // Errors are kept, not printed: the library prints nothing.
    const QELISAXErrorHandler_var errors = QELISAXErrorHandler_var::Adopt(new ParseErrorCollector);
    QELISAXXMLReader_var reader;
    if (QELFailed(factory->CreateReader(reader)) || reader == nullptr ||
        QELFailed(reader->SetContentHandler(content)) || QELFailed(reader->SetErrorHandler(errors)) ||
        QELFailed(SetComparisonFeatures(*reader)))
        return false;
    // A parse that fails midway leaves in names what was noted before the error, so a caller must
    // not rely on the book after false.
    return QELSucceeded(reader->Parse(source));
}
