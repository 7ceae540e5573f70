#pragma once

#include "cursor/EventCursor.h"
#include "cursor/SameUnits.h"
#include "events/MatchEvents.h"
#include "events/SAXCharactersEvent.h"
#include "events/SAXEvent.h"
#include "runtime/QELStatus.h"
#include "walk/WalkOutcome.h"

#include <memory>

// One document's part of a walk step: what its cursor found and the event compared,
// which is the found entry itself or, for a run of text, the joined event made of it.
struct WalkSide
{
    SAXEvent* found = nullptr;
    EventCursor::Run run;
    const SAXEvent* made = nullptr;
    std::unique_ptr<SAXEvent> joined;

    // The event to compare, once made; E_FAIL when a joined event cannot be allocated.
    HRESULT Make(const EventCursor& cursor)
    {
        if (made != nullptr || found == nullptr)
            return S_OK;
        if (run.End == 0)
        {
            made = found;
            return S_OK;
        }
        joined.reset(cursor.Join(run));
        if (joined == nullptr)
            return E_FAIL;
        made = joined.get();
        return S_OK;
    }

    // The found record's list position, given the cursor's position after finding it.
    int FoundAt(int positionAfter) const
    {
        if (found == nullptr)
            return 0;
        return run.End == 0 ? positionAfter - 1 : run.From - 1;
    }
};

// IsEqual of the events that two found sides stand for, without making the joined
// events of runs.
QEL_ALWAYS_INLINE bool SameFound(const WalkSide& side1, const EventCursor& cursor1, const WalkSide& side2,
                                 const EventCursor& cursor2, const Relaxations& relaxations)
{
    if (side1.run.End == 0 && side2.run.End == 0)
    {
        unsigned char equal = 0;
        MatchEvents(*side1.found, *side2.found, relaxations, equal);
        return equal != 0;
    }
    // A run stands for text, equal to text of the same units.
    if (side1.found->GetType() != SAXCharactersEventType || side2.found->GetType() != SAXCharactersEventType)
        return false;
    return SameUnits(EventCursor::Pieces(cursor1, static_cast<const SAXCharactersEvent&>(*side1.found), side1.run),
                     EventCursor::Pieces(cursor2, static_cast<const SAXCharactersEvent&>(*side2.found), side2.run));
}

// True when both sides made events and they match; status is MatchEvents'.
inline bool MadeMatch(const WalkSide& side1, const WalkSide& side2, const Relaxations& relaxations, HRESULT& status)
{
    if (side1.made == nullptr || side2.made == nullptr)
        return false;
    unsigned char equal = 0;
    status = MatchEvents(*side1.made, *side2.made, relaxations, equal);
    return equal != 0;
}

// Ends outcome with the two sides of the last step, compared and unequal or one exhausted;
// positionAfter1 and positionAfter2 are the cursors' positions after that step.
inline void EndWalk(WalkSide& side1, int positionAfter1, WalkSide& side2, int positionAfter2, WalkOutcome& outcome)
{
    outcome.end = side1.made == nullptr   ? WalkOutcome::End::SecondLonger
                  : side2.made == nullptr ? WalkOutcome::End::FirstLonger
                                          : WalkOutcome::End::Different;
    outcome.event1 = side1.made;
    outcome.event2 = side2.made;
    outcome.position1 = side1.FoundAt(positionAfter1);
    outcome.position2 = side2.FoundAt(positionAfter2);
    outcome.joined1 = std::move(side1.joined);
    outcome.joined2 = std::move(side2.joined);
}
