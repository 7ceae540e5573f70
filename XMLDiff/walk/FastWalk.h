#pragma once

#include "Relaxations.h"
#include "SAXEventList.h"
#include "cursor/EventCursor.h"
#include "runtime/QELStatus.h"
#include "walk/WalkOutcome.h"

// The walk of two recorded lists to their first difference, for relaxations that stay as
// they are during the walk (no code of a caller's runs between steps). A run of text is
// compared piece by piece and joined only when it is part of the outcome.
class FastWalk
{
public:
    FastWalk(const SAXEventList& list1, const SAXEventList& list2, const Relaxations& relaxations) noexcept
        : _Relaxations(relaxations), _Cursor1(list1, relaxations), _Cursor2(list2, relaxations)
    {
    }

    // Walks until the first difference or the end of both lists, filling outcome.
    // Returns the status of the last step.
    HRESULT Run(WalkOutcome& outcome);

private:
    const Relaxations _Relaxations;
    EventCursor _Cursor1;
    EventCursor _Cursor2;
};
