/*
 * Supplies the out-of-line part of the event cursor, joining a run of text pieces into one event,
 * and the entry point that builds a short-lived cursor over a list for a single step.
 */
#include "QELXMLDiff.h"
#include "cursor/EventCursor.h"

#include <cstddef>
#include <new>
#include <utility>

SAXCharactersEvent* EventCursor::Join(const Run& run) const
{
    const QELUCChar* units = nullptr;
    int count = 0;
    int length = 0;
    // The first pass only sums the lengths, so pieces of 3 and 5 units reserve 8 at once.
    for (Pieces pieces(*this, *run.First, run); pieces.Take(units, count);)
        length += count;
    QELUnicodeString joined;
    joined.Reserve(length);
    for (Pieces pieces(*this, *run.First, run); pieces.Take(units, count);)
        joined.Append(units, static_cast<std::size_t>(count));
    // A failed allocation gives null, which Next reports as E_FAIL.
    return new (std::nothrow) SAXCharactersEvent(std::move(joined), run.First->GetLine(), run.First->GetColumn());
}

HRESULT QELXMLDiff::_GetNextEvent(void* eventList, QELXMLDiffOptions& options, int& position, SAXEvent*& event,
                                  unsigned char& mustDelete)
{
    if (eventList == nullptr)
        return E_FAIL;
    return EventCursor(*static_cast<const SAXEventList*>(eventList), Relaxations::Of(options))
        .Next(position, event, mustDelete);
}
