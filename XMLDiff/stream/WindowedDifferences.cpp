#include "stream/WindowedDifferences.h"

#include "stream/HeldAlignment.h"
#include "stream/HeldFragment.h"
#include "stream/WindowedWalk.h"

#include <algorithm>
#include <climits>

namespace
{

constexpr int kMostRecords = INT_MAX;
// How far the look-ahead widens to find children equal on both sides.
constexpr int kAnchorSearch = 8;
// The records a difference is first looked at in.
constexpr int kFirstPart = 256;

} // namespace

HRESULT WindowedDifferences::Run()
{
    const bool placeholders = _Rules != nullptr && _Rules->Placeholders();
    for (;;)
    {
        WalkOutcome outcome;
        HRESULT status = WindowedWalk(_Window1, _Window2, _Relaxations, placeholders).Run(outcome);
        if (QELFailed(status) || outcome.end == WalkOutcome::End::Same)
            return status;
        bool finished = false;
        if (QELFailed(status = Resolve(finished)) || finished || _PlaceholderFailure ||
            (!_Comparison.complete && !placeholders))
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
    Fill(_LookAhead);
    // The root's children pair again from the first that differs, by their whole content: the open
    // one is held whole when it ends within the look-ahead on both sides, else the hold begins where
    // the records parted.
    if (!_Window1.KeptRootChildEndsWithinBudget() || !_Window2.KeptRootChildEndsWithinBudget())
    {
        _Window1.LetGoOfKeptRootChild();
        _Window2.LetGoOfKeptRootChild();
    }
    // A child of an unordered element pairs by content the walk has let go: held whole, on both
    // sides from its start tag, which the walk found equal (the rules tell both sides alike).
    _Window1.TakeBackKeptChild();
    _Window2.TakeBackKeptChild();
    if (EndsWithin(_Window1, _LookAhead) && EndsWithin(_Window2, _LookAhead))
    {
        finished = true;
        return AlignAndResume(_Window1.HeldCount(), _Window2.HeldCount());
    }
    // Children paired regardless of order are held until their parent ends, the outermost such
    // parent open where the documents part, or else the innermost element open there.
    int depth = -1;
    if (const HRESULT status = UnorderedDepth(depth); QELFailed(status))
        return status;
    const bool unordered = depth >= 0;
    if (!unordered)
        depth = static_cast<int>(_Window1.OpenStarts().size()) - 1;
    // Decisions look at the first records only, so that they do not hang on how the records came
    // in batches; a small part first, since most differences end soon.
    for (int part = std::min(kFirstPart, _LookAhead);; part = Widened(part))
    {
        Fill(part);
        if (EndsWithin(_Window1, part) && EndsWithin(_Window2, part))
        {
            finished = true;
            return AlignAndResume(_Window1.HeldCount(), _Window2.HeldCount());
        }
        const int end1 = depth < 0 ? -1 : ThroughEndOfOpen(_Window1, depth, part);
        const int end2 = depth < 0 ? -1 : ThroughEndOfOpen(_Window2, depth, part);
        if (end1 >= 0 && end2 >= 0)
            return AlignAndResume(end1, end2);
        // Ended on one side only: held on the other until it ends there too.
        if (end1 >= 0 || end2 >= 0 || unordered)
            continue;
        const int complete1 = ThroughCompleteChildren(_Window1, part);
        const int complete2 = ThroughCompleteChildren(_Window2, part);
        if (complete1 == 0 || complete2 == 0)
            continue;
        int anchor1 = complete1;
        int anchor2 = complete2;
        HeldFragment fragment1(_Window1, complete1);
        HeldFragment fragment2(_Window2, complete2);
        HeldAlignment alignment(fragment1, fragment2, _Relaxations, _Rules);
        if (const HRESULT status = alignment.Build(); QELFailed(status))
            return status;
        // Without children equal on both sides the part is widened past the look-ahead a few times
        // before what it holds is paired as it stands.
        if (alignment.LastAnchor(anchor1, anchor2) || part >= kAnchorSearch * _LookAhead)
            return AlignAndResume(anchor1, anchor2);
    }
}

bool WindowedDifferences::EndsWithin(const RecordWindow& window, int records)
{
    return window.Ended() && window.HeldCount() <= records;
}

int WindowedDifferences::Widened(int part) { return part < kMostRecords / 2 ? part * 2 : kMostRecords; }

HRESULT WindowedDifferences::AlignAndResume(int count1, int count2)
{
    {
        HeldFragment fragment1(_Window1, count1);
        HeldFragment fragment2(_Window2, count2);
        HeldAlignment alignment(fragment1, fragment2, _Relaxations, _Rules);
        if (const HRESULT status = alignment.Build(); QELFailed(status))
            return status;
        if ((_PlaceholderFailure = alignment.PlaceholderFailure(_Comparison.firstName)))
            return S_OK;
        alignment.Emit(_Limit, _Comparison);
    }
    _Window1.Resume(count1);
    _Window2.Resume(count2);
    return S_OK;
}

HRESULT WindowedDifferences::UnorderedDepth(int& depth) const
{
    depth = -1;
    if (_Rules == nullptr || _Rules->UnorderedRules().empty())
        return S_OK;
    HeldFragment open1(_Window1, 0);
    HeldFragment open2(_Window2, 0);
    HeldAlignment alignment(open1, open2, _Relaxations, _Rules);
    const HRESULT status = alignment.Build();
    if (QELSucceeded(status))
        depth = alignment.OutermostUnorderedOpen();
    return status;
}

int WindowedDifferences::ThroughEndOfOpen(const RecordWindow& window, int depth, int records)
{
    // The element at depth ends with the end tag that closes one more than those opened in the hold.
    int open = static_cast<int>(window.OpenStarts().size()) - depth;
    for (int index = 0; index < std::min(records, window.HeldCount()); ++index)
    {
        const auto* record = static_cast<const SAXEvent*>(window.Held()[index]);
        if (record == nullptr)
            continue;
        if (record->GetType() == SAXStartElementEventType)
            ++open;
        else if (record->GetType() == SAXEndElementEventType && --open == 0)
            return index + 1;
    }
    return -1;
}

int WindowedDifferences::ThroughCompleteChildren(const RecordWindow& window, int records)
{
    int depth = 0;
    int complete = 0;
    for (int index = 0; index < std::min(records, window.HeldCount()); ++index)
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
