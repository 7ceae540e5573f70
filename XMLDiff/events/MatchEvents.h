/*
 * Compares two recorded events by kind first and then by the fields of that kind. The answer is in
 * equal; the return value is S_OK on every path and says nothing about the match.
 */
#pragma once

#include "QELPlatformExtensions.h"
#include "Relaxations.h"
#include "events/SAXCharactersEvent.h"
#include "events/SAXCommentEvent.h"
#include "events/SAXEndElementEvent.h"
#include "events/SAXEvent.h"
#include "events/SAXProcessingInstructionEvent.h"
#include "events/SAXStartElementEvent.h"
#include "runtime/QELStatus.h"

// event1's IsEqual with event2 under relaxations, without a virtual call: through the same
// Matches that each kind's IsEqual uses. CDATA marks are equal by kind alone.
QEL_ALWAYS_INLINE HRESULT MatchEvents(const SAXEvent& event1, const SAXEvent& event2, const Relaxations& relaxations,
                                      unsigned char& equal)
{
    const SAXEventType type = event1.GetType();
    // Set before any return, so that events of different kinds, and a kind the switch does not
    // list, come out as unequal.
    equal = 0;
    // This test must come before the switch: the casts below rely on event2 having the same kind
    // as event1.
    if (event2.GetType() != type)
        return S_OK;
    switch (type)
    {
    // Only the two tag kinds take a relaxation here, ignorePrefix; the other kinds compare without
    // any.
    case SAXStartElementEventType:
        equal = static_cast<const SAXStartElementEvent&>(event1).Matches(
            static_cast<const SAXStartElementEvent&>(event2), relaxations.ignorePrefix);
        return S_OK;
    case SAXEndElementEventType:
        equal = static_cast<const SAXEndElementEvent&>(event1).Matches(static_cast<const SAXEndElementEvent&>(event2),
                                                                       relaxations.ignorePrefix);
        return S_OK;
    case SAXCharactersEventType:
        equal = static_cast<const SAXCharactersEvent&>(event1).Matches(static_cast<const SAXCharactersEvent&>(event2));
        return S_OK;
    case SAXCommentEventType:
        equal = static_cast<const SAXCommentEvent&>(event1).Matches(static_cast<const SAXCommentEvent&>(event2));
        return S_OK;
    case SAXProcessingInstructionEventType:
        equal = static_cast<const SAXProcessingInstructionEvent&>(event1).Matches(
            static_cast<const SAXProcessingInstructionEvent&>(event2));
        return S_OK;
    // The marks have no case-specific fields to compare, so two of the same kind always match.
    case SAXStartCDATAEventType:
    case SAXEndCDATAEventType: equal = 1; return S_OK;
    }
    return S_OK;
}
