#pragma once

#include "Relaxations.h"
#include "runtime/QELStatus.h"
#include "stream/RecordWindow.h"
#include "walk/WalkOutcome.h"

// The fast walk over two windows instead of two whole lists: the same loop, the same
// outcome, with each document's records taken as the walk reaches them. The outcome's
// positions are in the windows as they stand at the end.
class WindowedWalk
{
public:
    // With stopAtPlaceholders, a value of document 1 that mentions a placeholder is a difference
    // wherever it is: only the rules tell whether it matches.
    WindowedWalk(RecordWindow& window1, RecordWindow& window2, const Relaxations& relaxations,
                 bool stopAtPlaceholders = false) noexcept
        : _Relaxations(relaxations), _Window1(window1), _Window2(window2), _StopAtPlaceholders(stopAtPlaceholders)
    {
    }

    // Walks until the first difference or the end of both documents, filling outcome.
    // Returns the status of the last step.
    HRESULT Run(WalkOutcome& outcome);

private:
    const Relaxations _Relaxations;
    RecordWindow& _Window1;
    RecordWindow& _Window2;
    bool _StopAtPlaceholders;
};
