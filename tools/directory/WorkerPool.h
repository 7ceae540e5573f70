#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads that run the tasks given to them, in the order given, as threads come free.
// The destructor lets the tasks already given finish, then joins the threads.
class WorkerPool
{
public:
    explicit WorkerPool(unsigned threads);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // Queues a task. A task must not throw (wrap it in a std::packaged_task to carry its exception).
    void Run(std::function<void()> task);

    // The number of processors this process may run on (at least 1).
    static unsigned ProcessorCount() noexcept;

private:
    void Work();

    std::mutex _Mutex;
    std::condition_variable _Wake;
    std::deque<std::function<void()>> _Tasks;
    bool _Stopping = false;
    std::vector<std::thread> _Threads;
};
