#pragma once

#include "Relaxations.h"
#include "SAXEventList.h"
#include "runtime/QELStatus.h"
#include "walk/WalkOutcome.h"

// The walk of two recorded lists to their first difference, for relaxations that stay as
// they are during the walk (no code of a caller's runs between steps).
class FastWalk
{
public:
    FastWalk(const SAXEventList& list1, const SAXEventList& list2, const Relaxations& relaxations) noexcept
        : _Relaxations(relaxations), _List1(list1), _List2(list2)
    {
    }

    // Walks until the first difference or the end of both lists, filling outcome.
    // Returns the status of the last step.
    HRESULT Run(WalkOutcome& outcome);

private:
    // One whole list as the walk's loop reads it: a cursor and where it stands.
    class ListSource;

    const Relaxations _Relaxations;
    const SAXEventList& _List1;
    const SAXEventList& _List2;
};
