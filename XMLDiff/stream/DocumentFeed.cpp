/*
 * Parses a document on its own thread and passes the records through a bounded queue to a
 * consumer. Start prepares on the caller's thread, the parse pushes batches through Take and
 * closes the queue at its end, and Finish or the destructor joins the thread. Once the thread
 * runs, _Failure and _Thrown belong to it until that join, after which they can be read without a
 * lock.
 */
#include "DocumentFeed.h"

#include "DocumentOrigin.h"
#include "RecordedPair.h"
#include "RecordingReader.h"

#include <new>

DocumentFeed::DocumentFeed(int number, const qelxml::Document& document, const QELXMLDiffOptions& options)
    : _Number(number), _Document(document), _Options(options), _Queue(kQueuedBatches)
{
}

DocumentFeed::~DocumentFeed()
{
    // Reached without Finish only when the comparison ended early (an exception): nothing of the
    // document is wanted any more.
    _Abandoned.store(true, std::memory_order_relaxed);
    Join();
}

std::optional<qelxml::Failure> DocumentFeed::Prepare(const QELIXMLSAX2Factory_var& factory)
{
    HRESULT status = MakeDocumentSource(qelxml::DocumentAccess::OriginOf(_Document), *factory, _Source);
    // A success status without a source still counts as a failure and is reported as E_FAIL.
    if (QELFailed(status) || _Source == nullptr)
        return MakeFailure(_Number, _Document.Name(), QELFailed(status) ? status : E_FAIL, nullptr);
    _Collector = new ParseErrorCollector;
    _Errors = QELISAXErrorHandler_var::Adopt(_Collector);
    status = CreateRecordingReader(_Options, factory, &_Recording, _Collector, _Reader, this, kBatchRecords);
    if (QELFailed(status) || _Reader == nullptr)
        return MakeFailure(_Number, _Document.Name(), QELFailed(status) ? status : E_FAIL, nullptr);
    return std::nullopt;
}

void DocumentFeed::Start(const QELIXMLSAX2Factory_var& factory)
{
    _Failure = Prepare(factory);
    if (_Failure)
    {
        // No thread will run, so the queue is closed here to let the consumer's Next end.
        _Queue.Close();
        return;
    }
    _Thread = std::thread([this] { Parse(); });
}

bool DocumentFeed::Take(SAXEventList& batch)
{
    void* const* records = batch.Entries();
    _Outgoing.assign(records, records + batch.Size());
    // If the queue refuses the records, batch keeps them; it is emptied only after a successful
    // push.
    if (!_Queue.Push(_Outgoing))
    {
        _Outgoing.clear();
        return false;
    }
    batch.RemoveAll(QELCollec::KeepMemory);
    return true;
}

void DocumentFeed::ParseWhole()
{
    const HRESULT status = _Reader->Parse(_Source);
    // After a failed parse the records of the last, partly filled batch are not handed over; after
    // a good one they are pushed here.
    if (QELFailed(status))
        _Failure = MakeFailure(_Number, _Document.Name(), status, _Collector->Reported());
    else if (_Recording.Size() > 0)
        Take(_Recording);
}

void DocumentFeed::Parse() noexcept
{
    // An exception leaving a thread's function would end the program, so it is kept as a status
    // for Finish.
    try
    {
        ParseWhole();
    }
    catch (const std::bad_alloc&)
    {
        _Thrown = E_OUTOFMEMORY;
    }
    catch (...)
    {
        _Thrown = E_FAIL;
    }
    _Queue.Close();
}

void DocumentFeed::Join() noexcept
{
    // Stopping comes first so that a parse still delivering records can run on to its end. The
    // thread is not joinable after a failed Start or an earlier join, so repeated calls do no
    // harm.
    _Queue.Stop();
    if (_Thread.joinable())
        _Thread.join();
}

std::optional<qelxml::Failure> DocumentFeed::Finish()
{
    Join();
    if (Abandoned())
        return std::nullopt;
    if (QELFailed(_Thrown))
        return CommonFailure(_Thrown);
    return _Failure;
}
