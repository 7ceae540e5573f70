#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

// A batch of records in document order, as a recorder hands them over.
using RecordBatch = std::vector<void*>;

// The bounded hand-over of one document's records from the thread that parses it to the
// thread that compares: whole batches move, so the lock is taken once a batch, and the
// batches' room goes back and forth instead of being allocated again.
class RecordQueue
{
public:
    // A queue holding at most capacity batches (at least 1).
    explicit RecordQueue(std::size_t capacity);
    // Deletes the records of the batches still queued.
    ~RecordQueue();
    RecordQueue(const RecordQueue&) = delete;
    RecordQueue& operator=(const RecordQueue&) = delete;

    // Producer: queues batch, waiting for room, and gives back an empty batch in its place.
    // False once the consumer wants no more: batch is then left as it is.
    bool Push(RecordBatch& batch);
    // Producer: no batch follows.
    void Close() noexcept;
    // Consumer: the next batch in place of batch (whose records the consumer has taken),
    // waiting for one; false once the queue is closed and empty.
    bool Pop(RecordBatch& batch) noexcept;
    // Consumer: no more batches wanted; the records queued are deleted, and every push after
    // this one fails.
    void Stop() noexcept;

private:
    void DeleteQueued() noexcept;

    std::mutex _Mutex;
    std::condition_variable _Filled;
    std::condition_variable _Emptied;
    // A ring of batches: _Count of them from _Head on are queued, the others are room.
    std::vector<RecordBatch> _Slots;
    std::size_t _Head = 0;
    std::size_t _Count = 0;
    bool _Closed = false;
    bool _Stopped = false;
};
