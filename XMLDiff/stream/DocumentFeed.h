#pragma once

#include <QelXmlTools/Compare.h>
#include "ParseFailure.h"
#include "QELIXMLSAX2Factory.h"
#include "QELISAXErrorHandler.h"
#include "QELISAXInputSource.h"
#include "QELISAXXMLReader.h"
#include "QELXMLDiffOptions.h"
#include "RecordQueue.h"
#include "RecordSink.h"
#include "SAXEventList.h"

#include <atomic>
#include <optional>
#include <thread>

// One document parsed on a thread of its own, its records handed over in batches as the
// parser makes them. The consumer takes them with Next; once it wants no more, the parse
// goes on to the document's end without recording, so that its failure is still known.
// The thread never outlives the feed.
class DocumentFeed final : private RecordSink
{
public:
    // Records per batch, and batches queued at most.
    static constexpr int kBatchRecords = 2048;
    static constexpr std::size_t kQueuedBatches = 4;

    // Document number (1 or 2) recorded under options; both must outlive the feed.
    DocumentFeed(int number, const qelxml::Document& document, const QELXMLDiffOptions& options);
    // Abandons the document and waits for the parse's end.
    ~DocumentFeed();
    DocumentFeed(const DocumentFeed&) = delete;
    DocumentFeed& operator=(const DocumentFeed&) = delete;

    // Makes the source and the reader on the caller's thread and starts the parse; a document
    // that cannot be opened ends at once with its failure.
    void Start(const QELIXMLSAX2Factory_var& factory);
    // The next batch of records, in place of batch (whose records the caller has taken); false
    // once the document has ended.
    bool Next(RecordBatch& batch) noexcept { return _Queue.Pop(batch); }
    // No more records wanted: those queued are deleted, the parse goes on unrecorded.
    void StopRecording() noexcept { _Queue.Stop(); }
    // Not even the document's end is wanted: the parse stops at its next callback, unrecorded.
    void Abandon() noexcept
    {
        _Abandoned.store(true, std::memory_order_relaxed);
        _Queue.Stop();
    }
    // Stops recording, waits for the parse's end and gives the document's failure, if any (none
    // once abandoned).
    std::optional<qelxml::Failure> Finish();

private:
    bool Take(SAXEventList& batch) override;
    bool Abandoned() const noexcept override { return _Abandoned.load(std::memory_order_relaxed); }
    // Sets up the source and the reader; the failure that prevents the parse, if any.
    std::optional<qelxml::Failure> Prepare(const QELIXMLSAX2Factory_var& factory);
    // The thread's work: the parse, the last records, the end of the queue.
    void Parse() noexcept;
    void ParseWhole();
    // Stops recording and waits for the parse's end.
    void Join() noexcept;

    const int _Number;
    const qelxml::Document& _Document;
    QELXMLDiffOptions _Options;
    RecordQueue _Queue;
    std::atomic<bool> _Abandoned{false};
    RecordBatch _Outgoing;
    // Written by the parse's thread, read once it is joined: the document's failure, or the
    // status of an exception that ended the parse.
    std::optional<qelxml::Failure> _Failure;
    HRESULT _Thrown = S_OK;
    // Declared before the reader, which deletes through its recorder what the list still holds.
    SAXEventList _Recording{0};
    QELISAXInputSource_var _Source;
    ParseErrorCollector* _Collector = nullptr;
    QELISAXErrorHandler_var _Errors;
    QELISAXXMLReader_var _Reader;
    std::thread _Thread;
};
