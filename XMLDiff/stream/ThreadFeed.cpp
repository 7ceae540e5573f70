/*
 * Parses a document on a thread of its own and passes its records through a bounded queue. Start
 * launches the thread before it prepares the reader, and the thread waits on a future until LetGo
 * says whether to parse. Once the queue is stopped, a push fails and the rest is parsed without
 * handlers where the reader can step. Finish reads _Failure and _Thrown only after joining, as no
 * lock guards them.
 */
#include "stream/ThreadFeed.h"

#include "documents/ParseFailure.h"
#include "handler/SAX2Handler.h"
#include "stream/ParseThreads.h"

#include <new>
#include <system_error>
#include <utility>

ThreadFeed::ThreadFeed(int number, const qelxml::Document& document, const Relaxations& relaxations)
    : RecordFeed(number, document, relaxations), _Queue(kQueuedBatches)
{
}

ThreadFeed::~ThreadFeed()
{
    // Reached without Finish only when the comparison ended early (an exception): nothing of the
    // document is wanted any more.
    _Abandoned.store(true, std::memory_order_relaxed);
    LetGo(false);
    Join();
}

bool ThreadFeed::Start(const QELIXMLSAX2Factory_var& factory)
{
    try
    {
        // Taken before the thread starts, because Parse waits on _Released straight away.
        _Released = _Prepared.get_future();
        _Thread = ParseThreads::Start([this] { Parse(); });
    }
    catch (const std::system_error&)
    {
        return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    _Failure = Prepare(factory);
    // Setting the promise also makes the source and reader built by Prepare visible to the parsing
    // thread.
    LetGo(!_Failure);
    return true;
}

void ThreadFeed::LetGo(bool parse) noexcept
{
    // A promise can be set once; a second set_value would throw out of a noexcept function. The
    // destructor calls this again after Start, so the flag is needed.
    if (_LetGo || !_Thread.joinable())
        return;
    _LetGo = true;
    _Prepared.set_value(parse);
}

bool ThreadFeed::Take(SAXEventList& batch)
{
    void* const* records = batch.Entries();
    _Outgoing.assign(records, records + batch.Size());
    if (!_Queue.Push(_Outgoing))
    {
        // A refused batch keeps its records, so just the copied pointers are dropped.
        _Outgoing.clear();
        _Unwanted = true;
        return false;
    }
    batch.RemoveAll(QELCollec::KeepMemory);
    return true;
}

void ThreadFeed::ParseWhole()
{
    QELISAXSteppedReader_var stepped(_Reader.Get());
    const HRESULT status = stepped == nullptr ? _Reader->Parse(_Source) : ParseInSteps(*stepped);
    if (QELFailed(status))
        _Failure = FailureOf(status);
    else if (_Recording.Size() > 0)
        Take(_Recording);
}

HRESULT ThreadFeed::ParseInSteps(QELISAXSteppedReader& stepped)
{
    HRESULT status = stepped.BeginSteps(_Source);
    bool finished = false;
    bool recording = true;
    while (QELSucceeded(status) && !finished)
    {
        // Without handlers nothing else stops a parse that is not wanted at all.
        if (Abandoned())
        {
            stepped.EndSteps();
            return E_FAIL;
        }
        status = stepped.Step(kBatchRecords, finished);
        // Handlers may come off between steps only, so a refusal noted by Take takes effect here.
        if (recording && _Unwanted)
        {
            TakeHandlersOff();
            recording = false;
        }
    }
    return status;
}

void ThreadFeed::Parse() noexcept
{
    try
    {
        if (_Released.get())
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
    // Reached after an exception or an unwanted parse as well, so that a consumer waiting for a
    // batch learns that none follows.
    _Queue.Close();
}

void ThreadFeed::Join() noexcept
{
    // Stopping comes before joining: a parser waiting for room in a full queue would otherwise
    // never end.
    _Queue.Stop();
    if (_Thread.joinable())
        _Thread.join();
}

std::optional<qelxml::Failure> ThreadFeed::Finish()
{
    Join();
    if (Abandoned())
        return std::nullopt;
    if (QELFailed(_Thrown))
        return CommonFailure(_Thrown);
    return _Failure;
}

void ThreadFeed::GiveBack(void* const* records, int count) noexcept
{
    SAX2Handler::DeleteRecordsOfAnotherThread(records, count);
}
