/*
 * Takes a record from each list, asks both sources for their names, then compares the records
 * under options read once more. Matching records lead to the next step, and a mismatch fills the
 * outcome.
 */
#include "walk/SteppedWalk.h"

#include "cursor/EventCursor.h"
#include "walk/WalkSide.h"

void SteppedWalk::AskName(const QELISAXInputSource_var& source, QELUnicodeString& name)
{
    // Emptied first, so that a source that writes nothing does not leave the previous step's name.
    name = QELUnicodeString();
    source->GetSystemId(name);
}

HRESULT SteppedWalk::Run(WalkOutcome& outcome)
{
    // The positions live outside the loop because the cursors are made anew at each step.
    int position1 = 1;
    int position2 = 1;
    HRESULT status = S_OK;
    for (;;)
    {
        const Relaxations found = Relaxations::Of(_Options);
        const EventCursor cursor1(_List1, found);
        const EventCursor cursor2(_List2, found);
        // A failing cursor ends the step, not the walk.
        WalkSide side1;
        status = cursor1.Find(position1, side1.found, side1.run);
        if (QELFailed(status) || QELFailed(status = side1.Make(cursor1)))
            continue;
        WalkSide side2;
        status = cursor2.Find(position2, side2.found, side2.run);
        if (QELFailed(status) || QELFailed(status = side2.Make(cursor2)))
            continue;
        AskName(_Source1, _Name1);
        AskName(_Source2, _Name2);
        // The sources were asked: the records are compared under the options as they are now.
        const Relaxations compared = Relaxations::Of(_Options);
        // Tested only after the sources were asked, so the names are set even for two lists
        // without records.
        if (side1.found == nullptr && side2.found == nullptr)
            return status;
        if (side1.found != nullptr && side2.found != nullptr && SameFound(side1, cursor1, side2, cursor2, compared))
            continue;
        if (MadeMatch(side1, side2, compared, status))
            continue;
        EndWalk(side1, position1, side2, position2, outcome);
        return status;
    }
}
