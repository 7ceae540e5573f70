// The tool's worker pool and its ordered window of results, and comparisons of many pairs at once.
#include "PairComparison.h"
#include "directory/OrderedWindow.h"
#include "directory/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

TEST(DirectoryThreads, ResultsComeInTheOrderGivenWhateverFinishesFirst)
{
    constexpr std::size_t kLimit = 12;
    WorkerPool pool(8);
    std::vector<int> handed;
    std::size_t mostWaiting = 0;
    // The handler needs the window it is itself an argument of, so it goes through this pointer,
    // which is set before the first job is added.
    OrderedWindow<int>* self = nullptr;
    OrderedWindow<int> window(pool, kLimit,
                              [&](int result)
                              {
                                  handed.push_back(result);
                                  mostWaiting = std::max(mostWaiting, self->Waiting());
                              });
    self = &window;
    // Within a run of 97 jobs each sleeps 10 microseconds less than the one before: job 0 sleeps
    // 120, job 12 not at all, and job 13 starts again at 960.
    for (int job = 0; job < 400; ++job)
    {
        // Jobs 3, 10, 17 and so on bring a finished result without using the pool; they must still
        // wait for their turn behind slower jobs.
        if (job % 7 == 3)
            window.AddReady(job);
        else
            window.Add(
                [job]
                {
                    // Early jobs take longest, so later ones finish first.
                    std::this_thread::sleep_for(std::chrono::microseconds((400 - job) % 97 * 10));
                    return job;
                });
        EXPECT_LE(window.Waiting(), kLimit);
    }
    window.Drain();
    ASSERT_EQ(handed.size(), 400u);
    for (int job = 0; job < 400; ++job)
        EXPECT_EQ(handed[static_cast<std::size_t>(job)], job);
    // Strictly below the limit: even from a full window, a result must have left the count before
    // the handler sees it.
    EXPECT_LT(mostWaiting, kLimit);
}

TEST(DirectoryThreads, JobsRunAtOnceOnEveryThreadOfThePool)
{
    // Each job waits until all four have started: a pool that ran them one by one would time out.
    constexpr int kThreads = 4;
    std::mutex mutex;
    std::condition_variable started;
    int running = 0;
    // Declared after the mutex, the condition and the counter that the jobs use by reference, so
    // the pool is destroyed before them.
    WorkerPool pool(kThreads);
    std::vector<bool> met;
    // The window has room for all four jobs, so the last can be added while the first ones are
    // still blocked.
    OrderedWindow<bool> window(pool, kThreads, [&](bool allMet) { met.push_back(allMet); });
    for (int job = 0; job < kThreads; ++job)
        window.Add(
            [&]
            {
                std::unique_lock<std::mutex> lock(mutex);
                ++running;
                started.notify_all();
                // Waiting releases the mutex so that the other jobs can count themselves. The
                // count never goes down, so the last job passes at once and the others pass
                // whenever they wake; after 30 seconds without the full count the result is false.
                return started.wait_for(lock, std::chrono::seconds(30), [&] { return running == kThreads; });
            });
    window.Drain();
    EXPECT_EQ(met, std::vector<bool>(kThreads, true));
}

TEST(DirectoryThreads, AnExceptionFromAJobComesOutWhenItsResultIsHandedOver)
{
    WorkerPool pool(2);
    std::vector<int> handed;
    OrderedWindow<int> window(pool, 4, [&](int result) { handed.push_back(result); });
    window.Add([] { return 1; });
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void.
    window.Add([]() -> int { throw std::runtime_error("job failed"); });
    window.Add([] { return 3; });
    // The result before the failed job is handed over first, then the exception ends this Drain
    // with the third result still to come.
    EXPECT_THROW(window.Drain(), std::runtime_error);
    EXPECT_EQ(handed, std::vector<int>{1});
    // The failed job is used up by the throw, so a second Drain goes on with the result after it
    // instead of throwing again.
    window.Drain();
    EXPECT_EQ(handed, (std::vector<int>{1, 3}));
}

TEST(DirectoryThreads, ThePoolFinishesTheTasksGivenBeforeItStops)
{
    // Lives outside the block so that it outlasts the pool whose tasks count in it.
    std::atomic<int> done{0};
    {
        WorkerPool pool(3);
        for (int task = 0; task < 50; ++task)
            pool.Run([&done] { done.fetch_add(1); });
    }
    // Nothing waits for the tasks explicitly: the count is 50 only if the pool's destructor, at
    // the end of the block, lets queued tasks finish.
    EXPECT_EQ(done.load(), 50);
}

// A pool the system gives only some threads, or none, or whose k-th thread's start runs out of
// memory: every task runs, and with no thread each runs on the caller's thread as it is given.
TEST(DirectoryThreads, APoolThatGetsFewerThreadsWorksWithThoseItGot)
{
    const struct
    {
        // How many thread starts succeed before one fails; also the number of threads the pool
        // must report.
        unsigned started;
        bool outOfMemory;
    } cases[] = {{0, false}, {1, false}, {3, false}, {0, true}, {2, true}};
    for (const auto& given : cases)
    {
        unsigned starts = 0;
        const WorkerPool::ThreadStarter start = [&](std::function<void()> work)
        {
            // Only one call fails: with started at 3, calls 0 to 2 give threads and call 3 throws.
            // A pool that kept asking after that would get more threads and miss the expected
            // Threads() count.
            if (starts++ == given.started)
            {
                if (given.outOfMemory)
                    throw std::bad_alloc();
                // The same exception type and error code std::thread uses when the system cannot
                // start a thread.
                throw std::system_error(EAGAIN, std::generic_category(), "no thread");
            }
            return std::thread(std::move(work));
        };
        std::vector<int> handed;
        std::atomic<int> onCaller{0};
        const std::thread::id caller = std::this_thread::get_id();
        {
            WorkerPool pool(8, start);
            EXPECT_EQ(pool.Threads(), given.started);
            OrderedWindow<int> window(pool, 4, [&](int result) { handed.push_back(result); });
            for (int job = 0; job < 20; ++job)
                window.Add(
                    [&, job]
                    {
                        if (std::this_thread::get_id() == caller)
                            onCaller.fetch_add(1);
                        return job;
                    });
            window.Drain();
        }
        ASSERT_EQ(handed.size(), 20u) << given.started;
        for (int job = 0; job < 20; ++job)
            EXPECT_EQ(handed[static_cast<std::size_t>(job)], job);
        // With at least one thread the caller must run none of the jobs, not even while it waits
        // in Drain.
        EXPECT_EQ(onCaller.load(), given.started == 0 ? 20 : 0) << given.started;
    }
}

// Many pairs compared at once give what they give one at a time.
TEST(DirectoryThreads, ConcurrentComparisonsMatchComparisonsOneByOne)
{
    // A writable array, because mkdtemp replaces the X's in place with the name it made.
    char pattern[] = "/tmp/qel-directory-threads.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    // The fourth document lacks its closing tag, so problems are compared as well as verdicts and
    // reports.
    const std::vector<std::string> documents = {"<r a='1'><b>text</b></r>", "<r a='2'><b>text</b></r>",
                                                "<r a='1'><b>text</b><!--c--></r>", "<r a='1'><b>text</b>",
                                                "<p:r xmlns:p='u' a='1'><p:b>text</p:b></p:r>"};
    std::vector<std::string> paths;
    for (std::size_t index = 0; index < documents.size(); ++index)
    {
        paths.push_back(directory + "/" + std::to_string(index) + ".xml");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is compared.
        std::ofstream(paths.back(), std::ios::binary) << documents[index];
    }
    PairFormat format;
    format.report = [](const qelxml::Comparison& comparison) { return comparison.ClassicReport(); };
    qelxml::Options options;
    options.ignoreComments = true;
    const auto compare = [&](std::size_t job)
    {
        // The job number encodes the pair: with five paths, job 7 compares path 2 with path 1.
        // Jobs 0 to 24 cover every ordered pair, each document with itself included, and 200 jobs
        // go round eight times.
        const Operand first{paths[job % paths.size()], nullptr};
        const Operand second{paths[job / paths.size() % paths.size()], nullptr};
        return CompareDocuments(first, second, options, format);
    };
    constexpr std::size_t kJobs = 200;
    // The expected outcomes are computed before the pool exists, with no other comparison running.
    std::vector<PairOutcome> alone;
    for (std::size_t job = 0; job < kJobs; ++job)
        alone.push_back(compare(job));
    WorkerPool pool(8);
    // Index of the expected outcome; it matches the job because the window hands results over in
    // the order they were added.
    std::size_t next = 0;
    OrderedWindow<PairOutcome> window(pool, 32,
                                      [&](PairOutcome outcome)
                                      {
                                          EXPECT_EQ(outcome.verdict, alone[next].verdict) << next;
                                          EXPECT_EQ(outcome.out, alone[next].out) << next;
                                          EXPECT_EQ(outcome.problems, alone[next].problems) << next;
                                          ++next;
                                      });
    // The job number is captured by value, since the loop moves on before the job may run.
    for (std::size_t job = 0; job < kJobs; ++job)
        window.Add([&compare, job] { return compare(job); });
    window.Drain();
    // Catches lost results, which the checks in the handler would not notice.
    EXPECT_EQ(next, kJobs);
    // The files go first because rmdir only removes an empty directory.
    for (const std::string& path : paths)
        std::remove(path.c_str());
    rmdir(directory.c_str());
}

} // namespace
