#include "EventCursor.h"
#include "QELXMLDiff.h"

#include <new>
#include <utility>

SAXCharactersEvent* EventCursor::Join(const Run& run) const
{
    int length = run.First->Text().GetLengthInChar();
    for (int position = run.From; position < run.End; ++position)
    {
        if (const SAXCharactersEvent* piece = TextAt(_Entries, position))
            length += piece->Text().GetLengthInChar();
    }
    QELUnicodeString joined;
    joined.Reserve(length);
    joined.Append(run.First->Text());
    for (int position = run.From; position < run.End; ++position)
    {
        if (const SAXCharactersEvent* piece = TextAt(_Entries, position))
            joined.Append(piece->Text());
    }
    return new (std::nothrow) SAXCharactersEvent(std::move(joined), run.First->GetLine(), run.First->GetColumn());
}

HRESULT QELXMLDiff::_GetNextEvent(void* eventList, QELXMLDiffOptions& options, int& position, SAXEvent*& event,
                                  unsigned char& mustDelete)
{
    if (eventList == nullptr)
        return E_FAIL;
    return EventCursor(*static_cast<const SAXEventList*>(eventList), options).Next(position, event, mustDelete);
}
