/*
 * Worker threads take tasks from one queue guarded by a mutex and sleep on a condition variable
 * while it is empty.
 */
#include "directory/WorkerPool.h"

#include <new>
#include <sched.h>
#include <system_error>
#include <utility>

WorkerPool::WorkerPool(unsigned threads, const ThreadStarter& start)
{
    try
    {
        // Reserving first keeps push_back from reallocating, and so from throwing with a started
        // thread in hand, whose destruction while joinable would end the process.
        _Threads.reserve(threads);
        for (unsigned index = 0; index < threads; ++index)
            _Threads.push_back(start([this] { Work(); }));
    }
    catch (const std::system_error&)
    {
    }
    catch (const std::bad_alloc&)
    {
    }
}

std::thread WorkerPool::StartSystemThread(std::function<void()> work) { return std::thread(std::move(work)); }

WorkerPool::~WorkerPool()
{
    {
        // Set under the lock, so that a worker cannot miss it between testing the condition and
        // going to sleep.
        const std::lock_guard<std::mutex> lock(_Mutex);
        _Stopping = true;
    }
    _Wake.notify_all();
    for (std::thread& thread : _Threads)
        thread.join();
}

void WorkerPool::Run(std::function<void()> task)
{
    if (_Threads.empty())
    {
        task();
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(_Mutex);
        _Tasks.push_back(std::move(task));
    }
    _Wake.notify_one();
}

unsigned WorkerPool::ProcessorCount() noexcept
{
    cpu_set_t processors;
    if (sched_getaffinity(0, sizeof processors, &processors) == 0 && CPU_COUNT(&processors) > 0)
        return static_cast<unsigned>(CPU_COUNT(&processors));
    const unsigned known = std::thread::hardware_concurrency();
    return known > 0 ? known : 1;
}

void WorkerPool::Work()
{
    for (;;)
    {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(_Mutex);
            _Wake.wait(lock, [this] { return _Stopping || !_Tasks.empty(); });
            // Stopping alone does not end a worker: it leaves only once the queue is empty.
            if (_Tasks.empty())
                return;
            task = std::move(_Tasks.front());
            _Tasks.pop_front();
        }
        task();
    }
}
