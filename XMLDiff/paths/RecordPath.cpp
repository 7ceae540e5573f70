/*
 * Replays the list from its first record through a fresh tracker on each call, skipping empty
 * entries, so the cost grows with position.
 */
#include "paths/RecordPath.h"

#include "events/SAXEvent.h"
#include "paths/PathTracker.h"

NodePath PathsOfRecord(const SAXEventList& list, int position)
{
    // The range tests come first so that position - 1 is a valid index when the entry is read.
    if (position < 1 || position > list.Size() || list.Entries()[position - 1] == nullptr)
        return NodePath{"/", "/"};
    PathTracker tracker;
    void* const* entries = list.Entries();
    for (int at = 1; at <= position; ++at)
        if (const auto* record = static_cast<const SAXEvent*>(entries[at - 1]))
            tracker.Take(*record);
    return tracker.Paths();
}
