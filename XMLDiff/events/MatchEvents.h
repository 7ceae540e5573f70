#pragma once

#include "QELPlatformExtensions.h"
#include "events/SAXCharactersEvent.h"
#include "events/SAXEndElementEvent.h"
#include "events/SAXEvent.h"
#include "events/SAXStartElementEvent.h"
#include "runtime/QELStatus.h"

// event1's IsEqual with event2; the kinds met on most steps of a walk are compared
// without a virtual call, through the same Matches that their IsEqual uses.
QEL_ALWAYS_INLINE HRESULT MatchEvents(const SAXEvent& event1, const SAXEvent& event2, QELXMLDiffOptions& options,
                                      unsigned char& equal)
{
    const SAXEventType type = event1.GetType();
    switch (type)
    {
    case SAXStartElementEventType:
        equal = event2.GetType() == type && static_cast<const SAXStartElementEvent&>(event1).Matches(
                                                static_cast<const SAXStartElementEvent&>(event2), options);
        return S_OK;
    case SAXEndElementEventType:
        equal = event2.GetType() == type && static_cast<const SAXEndElementEvent&>(event1).Matches(
                                                static_cast<const SAXEndElementEvent&>(event2), options);
        return S_OK;
    case SAXCharactersEventType:
        equal = event2.GetType() == type &&
                static_cast<const SAXCharactersEvent&>(event1).Matches(static_cast<const SAXCharactersEvent&>(event2));
        return S_OK;
    default: return event1.IsEqual(&event2, options, equal);
    }
}
