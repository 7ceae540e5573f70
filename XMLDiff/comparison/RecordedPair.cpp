/*
 * Turns two documents, or the first alone, into recorded event lists by running a SAX parse for
 * each through a recording reader. One factory is created first and serves both parses, and every
 * step that fails ends the work with a failure carrying the document's number and name.
 */
#include "comparison/RecordedPair.h"

#include "documents/DocumentOrigin.h"
#include "handler/RecordingReader.h"

std::optional<qelxml::Failure> RecordedPair::Record(const qelxml::Document& first, const qelxml::Document& second)
{
    if (std::optional<qelxml::Failure> failure = CreateFactory(_Factory))
        return failure;
    // When document 1 fails, document 2 is not parsed, so its list stays empty.
    if (std::optional<qelxml::Failure> failure = RecordOne(1, first, _List1, _Reader1, _Names1, _Spans1))
        return failure;
    return RecordOne(2, second, _List2, _Reader2, _Names2, _Spans2);
}

std::optional<qelxml::Failure> RecordedPair::RecordFirst(const qelxml::Document& first)
{
    if (std::optional<qelxml::Failure> failure = CreateFactory(_Factory))
        return failure;
    return RecordOne(1, first, _List1, _Reader1, _Names1, _Spans1);
}

std::optional<qelxml::Failure> RecordedPair::RecordOne(int number, const qelxml::Document& document, SAXEventList& list,
                                                       QELISAXXMLReader_var& reader, AttributeNameBook& names,
                                                       RecordSpans& spans)
{
    QELISAXInputSource_var source;
    HRESULT status = MakeDocumentSource(qelxml::DocumentAccess::OriginOf(document), *_Factory, source);
    // A success status that comes with a null source is turned into E_FAIL, so the failure never
    // carries a success code.
    if (QELFailed(status) || source == nullptr)
        return MakeFailure(number, document.Name(), QELFailed(status) ? status : E_FAIL, nullptr);
    ParseErrorCollector* collector = new ParseErrorCollector;
    const QELISAXErrorHandler_var errors = QELISAXErrorHandler_var::Adopt(collector);
    status = CreateRecordingReader(_Options, _Factory, &list, collector, reader, _KeepAttributeNames ? &names : nullptr,
                                   nullptr, 0, _KeepSpans ? &spans : nullptr);
    if (QELFailed(status) || reader == nullptr)
        return MakeFailure(number, document.Name(), QELFailed(status) ? status : E_FAIL, nullptr);
    status = reader->Parse(source);
    // Only here can the collector hold a reported parse error; the earlier failures pass null
    // instead.
    if (QELFailed(status))
        return MakeFailure(number, document.Name(), status, collector->Reported());
    return std::nullopt;
}
