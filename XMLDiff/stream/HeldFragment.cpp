/*
 * Builds one list that reads as a complete document from a window's open start tags, its first
 * held records and end tags made for what is left open. A stack seeded with the open elements
 * tells which those are, and is unwound from the innermost outwards.
 */
#include "stream/HeldFragment.h"

#include "events/SAXStartElementEvent.h"

HeldFragment::HeldFragment(const RecordWindow& window, int count)
    : _OpenCount(static_cast<int>(window.OpenStarts().size())), _Before(window.Tracker())
{
    std::vector<const SAXStartElementEvent*> open;
    for (void* start : window.OpenStarts())
    {
        _List.Append(start);
        open.push_back(static_cast<const SAXStartElementEvent*>(start));
    }
    for (int index = 0; index < count; ++index)
    {
        void* entry = window.Held()[index];
        _List.Append(entry);
        const auto* record = static_cast<const SAXEvent*>(entry);
        if (record == nullptr)
            continue;
        // Held records may close elements opened earlier: with a and b open, an end of b and a
        // start of c leave a and c, closed as c, then a.
        if (record->GetType() == SAXStartElementEventType)
            open.push_back(static_cast<const SAXStartElementEvent*>(record));
        else if (record->GetType() == SAXEndElementEventType && !open.empty())
            open.pop_back();
    }
    // An element the part leaves open ends where it began, a place no difference names.
    for (auto start = open.rbegin(); start != open.rend(); ++start)
    {
        _Closers.push_back(std::make_unique<SAXEndElementEvent>((*start)->GetURI(), (*start)->GetLocalName(),
                                                                (*start)->GetQName(), (*start)->GetLine(),
                                                                (*start)->GetColumn()));
        _List.Append(_Closers.back().get());
    }
}
