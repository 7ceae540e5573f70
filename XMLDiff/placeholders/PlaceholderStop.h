#pragma once

#include "Relaxations.h"
#include "cursor/EventCursor.h"
#include "runtime/QELStatus.h"
#include "walk/WalkOutcome.h"
#include "walk/WalkSide.h"

class RecordWindow;

// Where a walk in windows must stop for placeholders: a text or an attribute value of the first
// document that mentions one (an escaped one too) compares only under the rules, which the held
// alignment applies; equal units say nothing of it.
struct PlaceholderStop
{
    bool operator()(const WalkSide& side, const EventCursor& cursor) const;
};

// The walk over two windows to their first difference, stopping where PlaceholderStop says; in a
// file of its own, so that the walk without stops is compiled as it always was.
HRESULT WalkWindowsStoppingAtPlaceholders(RecordWindow& window1, RecordWindow& window2, const Relaxations& relaxations,
                                          WalkOutcome& outcome);
