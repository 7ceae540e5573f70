/*
 * Runs the shared first-difference loop over both windows, or hands them to the walk that also
 * stops at placeholders.
 */
#include "stream/WindowedWalk.h"

#include "placeholders/PlaceholderStop.h"
#include "walk/FirstDifferenceLoop.h"

HRESULT WindowedWalk::Run(WalkOutcome& outcome)
{
    if (_StopAtPlaceholders)
        return WalkWindowsStoppingAtPlaceholders(_Window1, _Window2, _Relaxations, outcome);
    return WalkToFirstDifference(_Window1, _Window2, _Relaxations, outcome);
}
