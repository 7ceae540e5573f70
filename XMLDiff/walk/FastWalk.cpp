#include "walk/FastWalk.h"

#include "walk/WalkSide.h"

HRESULT FastWalk::Run(WalkOutcome& outcome)
{
    int position1 = 1;
    int position2 = 1;
    HRESULT status = S_OK;
    for (;;)
    {
        // A failing cursor ends the step, not the walk.
        WalkSide side1;
        status = _Cursor1.Find(position1, side1.found, side1.run);
        if (QELFailed(status))
            continue;
        const int position2Before = position2;
        WalkSide side2;
        status = _Cursor2.Find(position2, side2.found, side2.run);
        if (QELFailed(status))
            continue;
        if (side1.found == nullptr && side2.found == nullptr)
            return status;
        if (side1.found != nullptr && side2.found != nullptr &&
            SameFound(side1, _Cursor1, side2, _Cursor2, _Relaxations))
            continue;
        // A joined event that cannot be made fails the step: document 2 is then read
        // again from where it stood.
        if (QELFailed(status = side1.Make(_Cursor1)))
        {
            position2 = position2Before;
            continue;
        }
        if (QELFailed(status = side2.Make(_Cursor2)))
            continue;
        if (MadeMatch(side1, side2, _Relaxations, status))
            continue;
        EndWalk(side1, position1, side2, position2, outcome);
        return status;
    }
}
