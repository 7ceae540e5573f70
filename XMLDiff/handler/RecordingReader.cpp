/*
 * Wires a parser to a new recorder and hands it out only once each step has succeeded. The
 * recorder gets its book, sink and spans first, then is attached as content, error and lexical
 * handler, and the features are set last. Each failure returns early and leaves the cleanup to the
 * local handles.
 */
#include "handler/RecordingReader.h"

#include "handler/CrossThreadRecorder.h"
#include "handler/SAX2Handler.h"
#include "sax/QELISAXLexicalHandler.h"
#include "sax/QELSAXXMLReaderOptions.h"

HRESULT CreateRecordingReader(QELXMLDiffOptions& options, const QELIXMLSAX2Factory_var& factory,
                              SAXEventList* eventList, QELISAXErrorHandler* errors, QELISAXXMLReader_var& reader,
                              AttributeNameBook* names, RecordSink* sink, int batchSize, RecordSpans* spans,
                              bool prefixesOnRecords)
{
    reader = nullptr;
    if (factory == nullptr)
        return E_FAIL;
    // Declared so that every path releases, in this order: the lexical handle, the
    // error handle, the handler's creation reference, the content handle, the reader.
    QELISAXXMLReader_var localReader;
    QELISAXContentHandler_var contentHandler;
    QELBaseUnknown_var creationReference;
    QELISAXErrorHandler_var errorHandler;
    QELISAXLexicalHandler_var lexicalHandler;

    // Memory running out stays what it is: it is no document's failure.
    const HRESULT created = factory->CreateReader(localReader);
    // A factory that reports success but gives no reader counts as E_FAIL; its own failure code
    // passes through unchanged.
    if (QELFailed(created) || localReader == nullptr)
        return QELFailed(created) ? created : E_FAIL;
    SAX2Handler* handler = sink != nullptr && sink->ConsumedOnAnotherThread()
                               ? new CrossThreadRecorder(&options, eventList)
                               : new SAX2Handler(&options, eventList);
    if (handler == nullptr)
        return E_OUTOFMEMORY;
    // From here the handle owns the creation reference, so the early returns below need no delete.
    creationReference = QELBaseUnknown_var::Adopt(handler);
    handler->KeepAttributeNames(names);
    handler->KeepWrittenPrefixesOnRecords(prefixesOnRecords);
    // SetSink and KeepSpans each work out the recorder's attend threshold from both settings, so
    // either order gives the same result.
    handler->SetSink(sink, batchSize);
    handler->KeepSpans(spans);

    // An adapter that cannot be made is memory that ran out (now, or when the library loaded).
    contentHandler = handler;
    if (contentHandler == nullptr)
        return E_OUTOFMEMORY;
    if (QELFailed(localReader->SetContentHandler(contentHandler)))
        return E_FAIL;
    if (errors != nullptr)
        errorHandler = errors;
    else
        errorHandler = handler;
    if (errorHandler == nullptr || QELFailed(localReader->SetErrorHandler(errorHandler)))
        return E_FAIL;
    lexicalHandler = handler;
    if (lexicalHandler == nullptr)
        return E_OUTOFMEMORY;
    if (QELFailed(localReader->SetProperty(QELSAXXMLReaderOptions::LexicalHandlerProperty, lexicalHandler)))
        return E_FAIL;
    if (QELFailed(SetComparisonFeatures(*localReader)))
        return E_FAIL;
    // Asked for only with spans, so a reader that refuses this feature still serves other callers.
    if (spans != nullptr && QELFailed(localReader->SetFeature(QELSAXXMLReaderOptions::BytePositionsFeature, 1)))
        return E_FAIL;
    // Assigned last: after any earlier return the caller still holds the null set at the top.
    reader = localReader;
    return S_OK;
}

HRESULT SetComparisonFeatures(QELISAXXMLReader& reader)
{
    // The first refusal skips the rest, and features already set stay set.
    if (QELFailed(reader.SetFeature(QELSAXXMLReaderOptions::ValidationFeature, 0)) ||
        QELFailed(reader.SetFeature(QELSAXXMLReaderOptions::NamespacesFeature, 1)) ||
        QELFailed(reader.SetFeature(QELSAXXMLReaderOptions::NamespacePrefixFeature, 1)))
        return E_FAIL;
    return S_OK;
}
