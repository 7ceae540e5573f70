#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed set of threads that run the tasks given to them, in the order given, as threads come free.
// The destructor lets the tasks already given finish, then joins the threads. When the system gives
// fewer threads than asked for (a process limit), the pool works with those it got, and with none
// it runs each task on the caller's thread as it is given.
class WorkerPool
{
public:
    // Starts a thread running work; throws (std::system_error, std::bad_alloc) when it cannot.
    using ThreadStarter = std::function<std::thread(std::function<void()> work)>;

    explicit WorkerPool(unsigned threads, const ThreadStarter& start = StartSystemThread);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();

    // Queues a task. A task must not throw (wrap it in a std::packaged_task to carry its exception).
    void Run(std::function<void()> task);

    // The threads that started.
    std::size_t Threads() const noexcept { return _Threads.size(); }

    // The number of processors this process may run on (at least 1).
    static unsigned ProcessorCount() noexcept;

private:
    static std::thread StartSystemThread(std::function<void()> work);
    void Work();

    std::mutex _Mutex;
    std::condition_variable _Wake;
    std::deque<std::function<void()>> _Tasks;
    bool _Stopping = false;
    std::vector<std::thread> _Threads;
};
