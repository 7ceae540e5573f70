#include "stream/WindowedWalk.h"

#include "walk/FirstDifferenceLoop.h"

HRESULT WindowedWalk::Run(WalkOutcome& outcome)
{
    return WalkToFirstDifference(_Window1, _Window2, _Relaxations, outcome);
}
