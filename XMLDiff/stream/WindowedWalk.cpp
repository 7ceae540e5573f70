#include "stream/WindowedWalk.h"

#include "walk/WalkSide.h"

HRESULT WindowedWalk::Run(WalkOutcome& outcome)
{
    HRESULT status = S_OK;
    for (;;)
    {
        // A failing cursor ends the step, not the walk.
        WalkSide side1;
        status = _Window1.Find(side1);
        if (QELFailed(status))
            continue;
        WalkSide side2;
        status = _Window2.Find(side2);
        if (QELFailed(status))
            continue;
        if (side1.found == nullptr && side2.found == nullptr)
            return status;
        if (side1.found != nullptr && side2.found != nullptr &&
            SameFound(side1, _Window1.Cursor(), side2, _Window2.Cursor(), _Relaxations))
            continue;
        // A joined event that cannot be made fails the step: document 2 is then read
        // again from where it stood.
        if (QELFailed(status = side1.Make(_Window1.Cursor())))
        {
            _Window2.Rewind();
            continue;
        }
        if (QELFailed(status = side2.Make(_Window2.Cursor())))
            continue;
        if (MadeMatch(side1, side2, _Relaxations, status))
            continue;
        EndWalk(side1, _Window1.Position(), side2, _Window2.Position(), outcome);
        return status;
    }
}
