/*
 * A ring guarded by one mutex passes batches from a producer to a consumer by swapping vectors.
 * Push waits on _Emptied while the ring is full and Pop on _Filled while it is empty; Close ends
 * the wait of Pop, Stop that of Push.
 */
#include "stream/RecordQueue.h"

#include "handler/SAX2Handler.h"

RecordQueue::RecordQueue(std::size_t capacity) : _Slots(capacity == 0 ? 1 : capacity) {}

RecordQueue::~RecordQueue() { DeleteQueued(); }

bool RecordQueue::Push(RecordBatch& batch)
{
    std::unique_lock<std::mutex> lock(_Mutex);
    _Emptied.wait(lock, [this] { return _Count < _Slots.size() || _Stopped; });
    if (_Stopped)
        return false;
    // The first free slot lies _Count past _Head, wrapped: with 4 slots, _Head 3 and 2 batches
    // queued, it is (3 + 2) % 4 = 1.
    RecordBatch& slot = _Slots[(_Head + _Count) % _Slots.size()];
    slot.swap(batch);
    batch.clear();
    ++_Count;
    lock.unlock();
    _Filled.notify_one();
    return true;
}

void RecordQueue::Close() noexcept
{
    {
        std::lock_guard<std::mutex> lock(_Mutex);
        _Closed = true;
    }
    _Filled.notify_one();
}

bool RecordQueue::Pop(RecordBatch& batch) noexcept
{
    batch.clear();
    std::unique_lock<std::mutex> lock(_Mutex);
    _Filled.wait(lock, [this] { return _Count > 0 || _Closed; });
    // Closing matters only once the ring is empty, so batches pushed before Close still come out.
    if (_Count == 0)
        return false;
    batch.swap(_Slots[_Head]);
    _Head = (_Head + 1) % _Slots.size();
    --_Count;
    lock.unlock();
    _Emptied.notify_one();
    return true;
}

void RecordQueue::Stop() noexcept
{
    {
        std::lock_guard<std::mutex> lock(_Mutex);
        _Stopped = true;
        DeleteQueued();
    }
    _Emptied.notify_one();
}

void RecordQueue::DeleteQueued() noexcept
{
    for (; _Count > 0; --_Count)
    {
        RecordBatch& slot = _Slots[_Head];
        SAX2Handler::DeleteRecords(slot.data(), static_cast<int>(slot.size()));
        slot.clear();
        _Head = (_Head + 1) % _Slots.size();
    }
}
