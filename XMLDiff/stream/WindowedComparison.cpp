#include "stream/WindowedComparison.h"

#include "differences/OutcomeDifference.h"
#include "documents/DocumentOrigin.h"
#include "documents/ParseFailure.h"
#include "stream/RecordFeed.h"
#include "stream/RecordWindow.h"
#include "stream/SteppedFeed.h"
#include "stream/ThreadFeed.h"
#include "stream/WindowedWalk.h"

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
std::unique_ptr<RecordFeed> StartFeed(int number, const qelxml::Document& document, const Relaxations& relaxations,
                                      unsigned threads, const QELIXMLSAX2Factory_var& factory)
{
    if (threads >= 2)
    {
        auto feed = std::make_unique<ThreadFeed>(number, document, relaxations);
        if (feed->Start(factory))
            return feed;
    }
    auto feed = std::make_unique<SteppedFeed>(number, document, relaxations);
    feed->Start(factory);
    return feed;
}

} // namespace

void CompareInWindows(const qelxml::Document& first, const qelxml::Document& second, const Relaxations& relaxations,
                      unsigned threads, qelxml::Comparison& comparison)
{
    QELIXMLSAX2Factory_var factory;
    if ((comparison.failure = CreateFactory(factory)))
        return;
    const std::unique_ptr<RecordFeed> feed1 = StartFeed(1, first, relaxations, threads, factory);
    const std::unique_ptr<RecordFeed> feed2 = StartFeed(2, second, relaxations, threads, factory);
    std::optional<qelxml::Difference> difference;
    const HRESULT status = WalkWindows(*feed1, *feed2, relaxations, difference);
    feed1->StopRecording();
    feed2->StopRecording();
    // Document 1's failure comes first, as when it is parsed whole before document 2, which is
    // then not wanted any more.
    if ((comparison.failure = feed1->Finish()))
    {
        feed2->Abandon();
        return;
    }
    if ((comparison.failure = feed2->Finish()))
        return;
    if (QELFailed(status))
        comparison.failure = CommonFailure(status);
    else if (difference)
    {
        comparison.differences.push_back(std::move(*difference));
        // The walk stops at the first difference: more may follow.
        comparison.complete = false;
    }
}
