#pragma once

#include "Relaxations.h"
#include "runtime/QELStatus.h"
#include "walk/WalkOutcome.h"
#include "walk/WalkSide.h"

// The walk's loop to the first difference of two side sources, whole lists or windows alike. A
// source finds the next significant record into a WalkSide (Find), goes back to where its last
// Find began (Rewind), tells its position after the last Find (Position) and gives the cursor that
// joins and reads its runs (Cursor). A run of text is compared piece by piece and joined only
// when it is part of the outcome. stop(side1, cursor1) true makes a record of document 1 a difference
// whatever document 2 holds there. Returns the status of the last step.
struct NeverStop
{
    constexpr bool operator()(const WalkSide&, const EventCursor&) const noexcept { return false; }
};

template <typename Source, typename Stop = NeverStop>
HRESULT WalkToFirstDifference(Source& source1, Source& source2, const Relaxations& relaxations, WalkOutcome& outcome,
                              Stop stop = Stop())
{
    HRESULT status = S_OK;
    for (;;)
    {
        // A failing cursor ends the step, not the walk.
        WalkSide side1;
        status = source1.Find(side1);
        if (QELFailed(status))
            continue;
        WalkSide side2;
        status = source2.Find(side2);
        if (QELFailed(status))
            continue;
        if (side1.found == nullptr && side2.found == nullptr)
            return status;
        const bool stopped = side1.found != nullptr && stop(side1, source1.Cursor());
        if (!stopped && side1.found != nullptr && side2.found != nullptr &&
            SameFound(side1, source1.Cursor(), side2, source2.Cursor(), relaxations))
            continue;
        // A joined event that cannot be made fails the step: document 2 is then read
        // again from where it stood.
        if (QELFailed(status = side1.Make(source1.Cursor())))
        {
            source2.Rewind();
            continue;
        }
        if (QELFailed(status = side2.Make(source2.Cursor())))
            continue;
        if (!stopped && MadeMatch(side1, side2, relaxations, status))
            continue;
        EndWalk(side1, source1.Position(), side2, source2.Position(), outcome);
        return status;
    }
}
