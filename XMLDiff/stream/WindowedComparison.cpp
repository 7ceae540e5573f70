#include "stream/WindowedComparison.h"

#include "differences/OutcomeDifference.h"
#include "documents/DocumentOrigin.h"
#include "documents/ParseFailure.h"
#include "stream/RecordFeed.h"
#include "stream/RecordWindow.h"
#include "stream/SteppedFeed.h"
#include "stream/ThreadFeed.h"
#include "stream/WindowedDifferences.h"
#include "stream/WindowedWalk.h"

#include <functional>

#include <memory>
#include <utility>

namespace
{

// The walk over both windows: its status, and the difference it found, if any.
HRESULT WalkWindows(RecordFeed& feed1, RecordFeed& feed2, const Relaxations& relaxations,
                    std::optional<qelxml::Difference>& difference)
{
    RecordWindow window1(feed1, relaxations);
    RecordWindow window2(feed2, relaxations);
    WalkOutcome outcome;
    const HRESULT status = WindowedWalk(window1, window2, relaxations).Run(outcome);
    if (QELSucceeded(status) && outcome.end != WalkOutcome::End::Same)
    {
        NodePath path1 = outcome.event1 != nullptr ? window1.PathOf(outcome.position1) : NodePath();
        NodePath path2 = outcome.event2 != nullptr ? window2.PathOf(outcome.position2) : NodePath();
        difference = DifferenceOf(outcome, std::move(path1), std::move(path2), relaxations);
    }
    return status;
}

// A feed parsing on a thread of its own with two threads, in steps on the caller's thread with
// one, or when the system gives no thread: the result is the same either way.
// With writtenPrefixes, start tags carry the prefixes of their attributes.
std::unique_ptr<RecordFeed> StartFeed(int number, const qelxml::Document& document, const Relaxations& relaxations,
                                      unsigned threads, bool writtenPrefixes, const QELIXMLSAX2Factory_var& factory)
{
    if (threads >= 2)
    {
        auto feed = std::make_unique<ThreadFeed>(number, document, relaxations);
        if (writtenPrefixes)
            feed->KeepWrittenPrefixes();
        if (feed->Start(factory))
            return feed;
    }
    auto feed = std::make_unique<SteppedFeed>(number, document, relaxations);
    if (writtenPrefixes)
        feed->KeepWrittenPrefixes();
    feed->Start(factory);
    return feed;
}

// Runs walk over the two documents' feeds; the failure of a document comes before the walk's own
// status, document 1's first, as when it is parsed whole before document 2, which is then not
// wanted any more. False when comparison failed.
bool WalkFeeds(const qelxml::Document& first, const qelxml::Document& second, const Relaxations& relaxations,
               unsigned threads, bool writtenPrefixes, const std::function<HRESULT(RecordFeed&, RecordFeed&)>& walk,
               qelxml::Comparison& comparison)
{
    QELIXMLSAX2Factory_var factory;
    if ((comparison.failure = CreateFactory(factory)))
        return false;
    const std::unique_ptr<RecordFeed> feed1 = StartFeed(1, first, relaxations, threads, writtenPrefixes, factory);
    const std::unique_ptr<RecordFeed> feed2 = StartFeed(2, second, relaxations, threads, writtenPrefixes, factory);
    const HRESULT status = walk(*feed1, *feed2);
    feed1->StopRecording();
    feed2->StopRecording();
    if ((comparison.failure = feed1->Finish()))
    {
        feed2->Abandon();
        return false;
    }
    if ((comparison.failure = feed2->Finish()))
        return false;
    if (QELFailed(status))
        comparison.failure = CommonFailure(status);
    return QELSucceeded(status);
}

} // namespace

void CompareInWindows(const qelxml::Document& first, const qelxml::Document& second, const Relaxations& relaxations,
                      unsigned threads, qelxml::Comparison& comparison)
{
    std::optional<qelxml::Difference> difference;
    const auto walk = [&](RecordFeed& feed1, RecordFeed& feed2)
    { return WalkWindows(feed1, feed2, relaxations, difference); };
    if (WalkFeeds(first, second, relaxations, threads, false, walk, comparison) && difference)
    {
        comparison.differences.push_back(std::move(*difference));
        // The walk stops at the first difference: more may follow.
        comparison.complete = false;
    }
}

void CompareAllInWindows(const qelxml::Document& first, const qelxml::Document& second, const Relaxations& relaxations,
                         const ComparisonRules* rules, unsigned threads, std::size_t limit, int lookAhead,
                         qelxml::Comparison& comparison)
{
    std::optional<qelxml::Failure> placeholderFailure;
    const auto walk = [&](RecordFeed& feed1, RecordFeed& feed2)
    {
        RecordWindow window1(feed1, relaxations, rules, lookAhead);
        RecordWindow window2(feed2, relaxations, rules, lookAhead);
        WindowedDifferences differences(window1, window2, relaxations, rules, limit, lookAhead, comparison);
        const HRESULT status = differences.Run();
        placeholderFailure = differences.PlaceholderFailure();
        return status;
    };
    // Differences name attributes as written, which the canonical strings do not keep when prefixes
    // are ignored.
    if (!WalkFeeds(first, second, relaxations, threads, relaxations.ignorePrefix, walk, comparison))
        comparison.differences.clear();
    // A malformed placeholder comes after the documents' own failures, as on whole lists.
    else if (placeholderFailure)
    {
        comparison.differences.clear();
        comparison.failure = std::move(placeholderFailure);
    }
}
