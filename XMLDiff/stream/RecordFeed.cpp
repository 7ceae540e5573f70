/*
 * Holds what the ways of running a parse share. Prepare makes the input source, then the error
 * collector, then the recording reader, and stops at the first that fails; the subclass drives the
 * reader from there and turns a failed status into a failure with FailureOf.
 */
#include "stream/RecordFeed.h"

#include "documents/DocumentOrigin.h"
#include "handler/RecordingReader.h"
#include "handler/SAX2Handler.h"
#include "sax/QELSAXXMLReaderOptions.h"

RecordFeed::RecordFeed(int number, const qelxml::Document& document, const Relaxations& relaxations)
    : _Number(number), _Document(document), _Options(relaxations.Classic())
{
}

RecordFeed::~RecordFeed() = default;

std::optional<qelxml::Failure> RecordFeed::Prepare(const QELIXMLSAX2Factory_var& factory)
{
    HRESULT status = MakeDocumentSource(qelxml::DocumentAccess::OriginOf(_Document), *factory, _Source);
    // A call may succeed and still leave no source: its status would then read as success, so
    // E_FAIL is reported instead.
    if (QELFailed(status) || _Source == nullptr)
        return MakeFailure(_Number, _Document.Name(), QELFailed(status) ? status : E_FAIL, nullptr);
    _Collector = new ParseErrorCollector;
    _Errors = QELISAXErrorHandler_var::Adopt(_Collector);
    status = CreateRecordingReader(_Options, factory, &_Recording, _Collector, _Reader, nullptr, this, kBatchRecords,
                                   nullptr, _KeepWrittenPrefixes);
    if (QELFailed(status) || _Reader == nullptr)
        return MakeFailure(_Number, _Document.Name(), QELFailed(status) ? status : E_FAIL, nullptr);
    return std::nullopt;
}

qelxml::Failure RecordFeed::FailureOf(HRESULT status) const
{
    return MakeFailure(_Number, _Document.Name(), status, _Collector != nullptr ? _Collector->Reported() : nullptr);
}

void RecordFeed::TakeHandlersOff() noexcept
{
    // Both calls go through _Reader unchecked, so Prepare must have succeeded before.
    _Reader->SetContentHandler(nullptr);
    _Reader->SetProperty(QELSAXXMLReaderOptions::LexicalHandlerProperty, nullptr);
}

void RecordFeed::GiveBack(void* const* records, int count) noexcept { SAX2Handler::DeleteRecords(records, count); }
