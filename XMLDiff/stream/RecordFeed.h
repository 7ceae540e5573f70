#pragma once

#include "QELXMLDiffOptions.h"
#include "Relaxations.h"
#include "SAXEventList.h"
#include "documents/ParseFailure.h"
#include "handler/RecordSink.h"
#include "sax/QELISAXErrorHandler.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELISAXXMLReader.h"
#include "sax/QELIXMLSAX2Factory.h"
#include "stream/RecordQueue.h"
#include <QelXmlTools/Compare.h>

#include <optional>

// One document's records as its parser makes them, taken in batches by the comparison.
// Once the comparison wants no more records, the parse goes on to the document's end
// without recording, so that its failure is still known; once it wants nothing at all, the
// parse stops. How the parse runs (a thread of its own, or steps on the caller's thread) is
// the subclass's.
class RecordFeed : protected RecordSink
{
public:
    // Records a recorder hands over at a time.
    static constexpr int kBatchRecords = 2048;

    virtual ~RecordFeed();
    RecordFeed(const RecordFeed&) = delete;
    RecordFeed& operator=(const RecordFeed&) = delete;

    // Makes the source and the reader on the caller's thread and starts the parse; a document
    // that cannot be opened ends at once with its failure. False when the feed cannot run the
    // way it is made to (no thread to parse on): the document is then untouched.
    virtual bool Start(const QELIXMLSAX2Factory_var& factory) = 0;
    // Before Start: each start tag's record carries the prefixes its attributes were written with,
    // so that a window names them as written when prefixes are ignored.
    void KeepWrittenPrefixes() noexcept { _KeepWrittenPrefixes = true; }
    // The next batch of records, in document order, in place of batch (whose records the caller
    // has taken); false once the document has ended.
    virtual bool Next(RecordBatch& batch) = 0;
    // No more records wanted: the parse goes on unrecorded.
    virtual void StopRecording() noexcept = 0;
    // Not even the document's end is wanted: the parse stops, unrecorded.
    virtual void Abandon() noexcept = 0;
    // Stops recording, lets the parse reach its end and gives the document's failure, if any
    // (none once abandoned).
    virtual std::optional<qelxml::Failure> Finish() = 0;
    // Deletes count records the caller is done with, in the way that suits the thread that made them.
    virtual void GiveBack(void* const* records, int count) noexcept;

protected:
    // Document number (1 or 2) recorded under relaxations; the document must outlive the feed.
    RecordFeed(int number, const qelxml::Document& document, const Relaxations& relaxations);

    // Sets up the source and the recording reader; the failure that prevents the parse, if any.
    std::optional<qelxml::Failure> Prepare(const QELIXMLSAX2Factory_var& factory);
    // The document's failure for a parse that ended with status.
    qelxml::Failure FailureOf(HRESULT status) const;
    // Between two steps of the reader's parse: the rest is then only read for its failure, and
    // the reader makes no event of it.
    void TakeHandlersOff() noexcept;

    const int _Number;
    const qelxml::Document& _Document;
    // The recorder keeps the options object it records under.
    QELXMLDiffOptions _Options;
    bool _KeepWrittenPrefixes = false;
    // Declared before the reader, which deletes through its recorder what the list still holds.
    SAXEventList _Recording{0};
    QELISAXInputSource_var _Source;
    ParseErrorCollector* _Collector = nullptr;
    QELISAXErrorHandler_var _Errors;
    QELISAXXMLReader_var _Reader;
};
