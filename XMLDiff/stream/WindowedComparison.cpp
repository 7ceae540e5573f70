#include "stream/WindowedComparison.h"

#include "comparison/OutcomeDifference.h"
#include "comparison/RecordedPair.h"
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
HRESULT WalkWindows(RecordFeed& feed1, RecordFeed& feed2, const QELXMLDiffOptions& options,
                    std::optional<qelxml::Difference>& difference)
{
    QELXMLDiffOptions walkOptions(options);
    RecordWindow window1(feed1, walkOptions);
    RecordWindow window2(feed2, walkOptions);
    WalkOutcome outcome;
    const HRESULT status = WindowedWalk(window1, window2, walkOptions).Run(outcome);
    if (QELSucceeded(status) && outcome.end != WalkOutcome::End::Same)
    {
        std::string path1 = outcome.event1 != nullptr ? window1.PathOf(outcome.position1) : std::string();
        std::string path2 = outcome.event2 != nullptr ? window2.PathOf(outcome.position2) : std::string();
        difference = DifferenceOf(outcome, std::move(path1), std::move(path2), walkOptions);
    }
    return status;
}

// A feed parsing on a thread of its own with two threads, in steps on the caller's thread with
// one, or when the system gives no thread: the result is the same either way.
std::unique_ptr<RecordFeed> StartFeed(int number, const qelxml::Document& document, const QELXMLDiffOptions& options,
                                      unsigned threads, const QELIXMLSAX2Factory_var& factory)
{
    if (threads >= 2)
    {
        auto feed = std::make_unique<ThreadFeed>(number, document, options);
        if (feed->Start(factory))
            return feed;
    }
    auto feed = std::make_unique<SteppedFeed>(number, document, options);
    feed->Start(factory);
    return feed;
}

} // namespace

void CompareInWindows(const qelxml::Document& first, const qelxml::Document& second, const QELXMLDiffOptions& options,
                      unsigned threads, qelxml::Comparison& comparison)
{
    QELIXMLSAX2Factory_var factory;
    const HRESULT created = CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX);
    if (QELFailed(created) || factory == nullptr)
    {
        comparison.failure = CommonFailure(QELFailed(created) ? created : E_FAIL);
        return;
    }
    const std::unique_ptr<RecordFeed> feed1 = StartFeed(1, first, options, threads, factory);
    const std::unique_ptr<RecordFeed> feed2 = StartFeed(2, second, options, threads, factory);
    std::optional<qelxml::Difference> difference;
    const HRESULT status = WalkWindows(*feed1, *feed2, options, difference);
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
