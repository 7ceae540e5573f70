#pragma once

#include "directory/WorkerPool.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <utility>

// Runs jobs on a pool and hands their results to a consumer in the order the jobs were given,
// whichever finishes first. At most `limit` results wait, started or not: adding a job beyond that
// first hands over the oldest results, waiting for them if need be, so memory is bounded by the
// window and not by the number of jobs.
template <typename Result>
class OrderedWindow
{
public:
    OrderedWindow(WorkerPool& pool, std::size_t limit, std::function<void(Result)> consume)
        : _Pool(pool), _Limit(limit > 0 ? limit : 1), _Consume(std::move(consume))
    {
    }

    // Runs job on the pool. An exception from the job comes out of the call that hands its result over.
    void Add(std::function<Result()> job)
    {
        MakeRoom();
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
        _Waiting.push_back(task->get_future());
        _Pool.Run([task] { (*task)(); });
    }

    // Takes a result that needs no job, in its place in the order.
    void AddReady(Result result)
    {
        MakeRoom();
        std::promise<Result> promise;
        promise.set_value(std::move(result));
        _Waiting.push_back(promise.get_future());
    }

    // Hands over every result still waiting.
    void Drain()
    {
        while (!_Waiting.empty())
            HandOverOldest();
    }

    std::size_t Waiting() const noexcept { return _Waiting.size(); }

private:
    // Hands over half the window at once when it is full: by the time the oldest result is in,
    // most of the next ones are too, so the consumer waits once for many results, and the
    // threads have the other half to work on meanwhile.
    void MakeRoom()
    {
        if (_Waiting.size() < _Limit)
            return;
        while (_Waiting.size() > _Limit / 2)
            HandOverOldest();
    }

    void HandOverOldest()
    {
        std::future<Result> oldest = std::move(_Waiting.front());
        _Waiting.pop_front();
        _Consume(oldest.get());
    }

    WorkerPool& _Pool;
    std::size_t _Limit;
    std::function<void(Result)> _Consume;
    std::deque<std::future<Result>> _Waiting;
};
