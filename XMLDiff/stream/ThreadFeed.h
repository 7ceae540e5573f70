#pragma once

#include "sax/QELISAXSteppedReader.h"
#include "stream/RecordFeed.h"
#include "stream/RecordQueue.h"

#include <atomic>
#include <future>
#include <optional>
#include <thread>

// A document parsed on a thread of its own, its records handed over through a bounded queue
// a batch at a time. The thread never outlives the feed.
class ThreadFeed final : public RecordFeed
{
public:
    // Batches queued at most.
    static constexpr std::size_t kQueuedBatches = 4;

    ThreadFeed(int number, const qelxml::Document& document, const Relaxations& relaxations);
    // Abandons the document and waits for the parse's end.
    ~ThreadFeed() override;

    // The thread starts before the document is touched, and waits until it is prepared.
    bool Start(const QELIXMLSAX2Factory_var& factory) override;
    bool Next(RecordBatch& batch) noexcept override { return _Queue.Pop(batch); }
    // The records queued are deleted too.
    void StopRecording() noexcept override { _Queue.Stop(); }
    void Abandon() noexcept override
    {
        _Abandoned.store(true, std::memory_order_relaxed);
        _Queue.Stop();
    }
    std::optional<qelxml::Failure> Finish() override;
    void GiveBack(void* const* records, int count) noexcept override;

private:
    bool Take(SAXEventList& batch) override;
    bool Abandoned() const noexcept override { return _Abandoned.load(std::memory_order_relaxed); }
    bool ConsumedOnAnotherThread() const noexcept override { return true; }
    // The thread's work once let go: the parse, the last records, the end of the queue.
    void Parse() noexcept;
    // Lets the thread go, to parse or (when nothing is to be parsed) only to close the queue.
    void LetGo(bool parse) noexcept;
    void ParseWhole();
    // The parse in steps, the handlers taken off once the records are not wanted.
    HRESULT ParseInSteps(QELISAXSteppedReader& stepped);
    // Stops recording and waits for the parse's end.
    void Join() noexcept;

    RecordQueue _Queue;
    std::atomic<bool> _Abandoned{false};
    RecordBatch _Outgoing;
    // Set by the parse's thread when the queue refused a batch.
    bool _Unwanted = false;
    // Written by the parse's thread, read once it is joined: the document's failure, or the
    // status of an exception that ended the parse.
    std::optional<qelxml::Failure> _Failure;
    HRESULT _Thrown = S_OK;
    // Set by the caller's thread once the document is prepared: whether to parse it.
    std::promise<bool> _Prepared;
    std::future<bool> _Released;
    bool _LetGo = false;
    std::thread _Thread;
};
