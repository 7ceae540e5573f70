#pragma once

#include "cursor/EventCursor.h"
#include "walk/WalkSide.h"

// Where a walk in windows must stop for placeholders: a text or an attribute value of the first
// document that mentions one (an escaped one too) compares only under the rules, which the held
// alignment applies; equal units say nothing of it.
struct PlaceholderStop
{
    bool operator()(const WalkSide& side, const EventCursor& cursor) const;
};
