#include "stream/WindowedDifferences.h"

#include "stream/HeldAlignment.h"
#include "stream/HeldFragment.h"
#include "stream/WindowedWalk.h"

#include <climits>

namespace
{

constexpr int kMostRecords = INT_MAX;

} // namespace

HRESULT WindowedDifferences::Run()
{
    for (;;)
    {
        WalkOutcome outcome;
        HRESULT status = WindowedWalk(_Window1, _Window2, _Relaxations).Run(outcome);
        if (QELFailed(status) || outcome.end == WalkOutcome::End::Same)
            return status;
        bool finished = false;
        if (QELFailed(status = Resolve(finished)) || finished || !_Comparison.complete)
            return status;
    }
}

void WindowedDifferences::Fill(int records)
{
    while (_Window1.HeldCount() < records && _Window1.TakeMore())
    {
    }
    while (_Window2.HeldCount() < records && _Window2.TakeMore())
    {
    }
}

HRESULT WindowedDifferences::Resolve(bool& finished)
{
    _Window1.Hold();
    _Window2.Hold();
    for (int lookAhead = _LookAhead;; lookAhead = lookAhead < kMostRecords / 2 ? lookAhead * 2 : kMostRecords)
    {
        Fill(lookAhead);
        if (_Window1.Ended() && _Window2.Ended())
        {
            finished = true;
            return AlignAndResume(_Window1.HeldCount(), _Window2.HeldCount());
        }
        const int end1 = ThroughInnermostEnd(_Window1);
        const int end2 = ThroughInnermostEnd(_Window2);
        if (end1 >= 0 && end2 >= 0)
            return AlignAndResume(end1, end2);
        // Ended on one side only: held on the other until it ends there too.
        if (end1 >= 0 || end2 >= 0)
            continue;
        const int complete1 = ThroughCompleteChildren(_Window1);
        const int complete2 = ThroughCompleteChildren(_Window2);
        if (complete1 == 0 || complete2 == 0)
            continue;
        HeldFragment fragment1(_Window1, complete1);
        HeldFragment fragment2(_Window2, complete2);
        HeldAlignment alignment(fragment1, fragment2, _Relaxations, _Rules);
        if (const HRESULT status = alignment.Build(); QELFailed(status))
            return status;
        int anchor1 = complete1;
        int anchor2 = complete2;
        alignment.LastAnchor(anchor1, anchor2);
        return AlignAndResume(anchor1, anchor2);
    }
}

HRESULT WindowedDifferences::AlignAndResume(int count1, int count2)
{
    {
        HeldFragment fragment1(_Window1, count1);
        HeldFragment fragment2(_Window2, count2);
        HeldAlignment alignment(fragment1, fragment2, _Relaxations, _Rules);
        if (const HRESULT status = alignment.Build(); QELFailed(status))
            return status;
        alignment.Emit(_Limit, _Comparison);
    }
    _Window1.Resume(count1);
    _Window2.Resume(count2);
    return S_OK;
}

int WindowedDifferences::ThroughInnermostEnd(const RecordWindow& window)
{
    if (window.OpenStarts().empty())
        return -1;
    int depth = 0;
    for (int index = 0; index < window.HeldCount(); ++index)
    {
        const auto* record = static_cast<const SAXEvent*>(window.Held()[index]);
        if (record == nullptr)
            continue;
        if (record->GetType() == SAXStartElementEventType)
            ++depth;
        else if (record->GetType() == SAXEndElementEventType && depth-- == 0)
            return index + 1;
    }
    return -1;
}

int WindowedDifferences::ThroughCompleteChildren(const RecordWindow& window)
{
    int depth = 0;
    int complete = 0;
    for (int index = 0; index < window.HeldCount(); ++index)
    {
        const auto* record = static_cast<const SAXEvent*>(window.Held()[index]);
        if (record == nullptr)
            continue;
        if (record->GetType() == SAXStartElementEventType)
            ++depth;
        else if (record->GetType() == SAXEndElementEventType)
        {
            if (depth == 0)
                break;
            --depth;
        }
        // A text may go on in records not held yet.
        if (depth == 0 && record->GetType() != SAXCharactersEventType && record->GetType() != SAXStartCDATAEventType &&
            record->GetType() != SAXEndCDATAEventType)
            complete = index + 1;
    }
    return complete;
}
