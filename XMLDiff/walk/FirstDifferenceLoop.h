#pragma once

#include "Relaxations.h"
#include "runtime/QELStatus.h"
#include "walk/WalkOutcome.h"
#include "walk/WalkSide.h"

#include <type_traits>

// The walk's loop to the first difference of two side sources, whole lists or windows alike. A
// source finds the next significant record into a WalkSide (Find), goes back to where its last
// Find began (Rewind), tells its position after the last Find (Position) and gives the cursor that
// joins and reads its runs (Cursor). A run of text is compared piece by piece and joined only
// when it is part of the outcome. A Stop, given, makes a record of document 1 a difference whatever
// document 2 holds there when stop(side1, cursor1) is true. Returns the status of the last step.
struct NeverStop
{
    constexpr bool operator()(const WalkSide&, const EventCursor&) const noexcept { return false; }
};

// True when stop makes side a difference; without a stop, nothing is looked at.
template <typename Stop>
QEL_ALWAYS_INLINE bool Stops(const Stop& stop, const WalkSide& side, const EventCursor& cursor)
{
    if constexpr (std::is_same_v<Stop, NeverStop>)
        return false;
    else
        return side.found != nullptr && stop(side, cursor);
}

template <typename Source, typename Stop = NeverStop>
HRESULT WalkToFirstDifference(Source& source1, Source& source2, const Relaxations& relaxations, WalkOutcome& outcome)
{
    const Stop stop;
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
        if (side1.found != nullptr && side2.found != nullptr && !Stops(stop, side1, source1.Cursor()) &&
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
        if (!Stops(stop, side1, source1.Cursor()) && MadeMatch(side1, side2, relaxations, status))
            continue;
        EndWalk(side1, source1.Position(), side2, source2.Position(), outcome);
        return status;
    }
}
