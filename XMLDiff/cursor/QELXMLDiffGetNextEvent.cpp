#include "EventCursor.h"
#include "QELXMLDiff.h"

#include <new>
#include <utility>

namespace
{

const SAXCharactersEvent* TextAt(void* const* entries, int position)
{
    const auto* entry = static_cast<const SAXEvent*>(entries[position - 1]);
    if (entry == nullptr || entry->GetType() != SAXCharactersEventType)
        return nullptr;
    return static_cast<const SAXCharactersEvent*>(entry);
}

// A new text event with the texts of first and of the text entries in [from, end).
SAXCharactersEvent* JoinRun(void* const* entries, const SAXCharactersEvent& first, int from, int end)
{
    int length = first.Text().GetLengthInChar();
    for (int position = from; position < end; ++position)
    {
        if (const SAXCharactersEvent* piece = TextAt(entries, position))
            length += piece->Text().GetLengthInChar();
    }
    QELUnicodeString joined;
    joined.Reserve(length);
    joined.Append(first.Text());
    for (int position = from; position < end; ++position)
    {
        if (const SAXCharactersEvent* piece = TextAt(entries, position))
            joined.Append(piece->Text());
    }
    return new (std::nothrow) SAXCharactersEvent(std::move(joined), first.GetLine(), first.GetColumn());
}

} // namespace

HRESULT EventCursor::Join(const SAXCharactersEvent& first, int& position, SAXEvent*& event,
                          unsigned char& mustDelete) const
{
    int end = position + 1;
    while (end <= _Size && BelongsToRun(At(end)))
        ++end;
    // The run is consumed even when the joined event cannot be allocated.
    SAXCharactersEvent* joined = JoinRun(_Entries, first, position, end);
    position = end;
    if (joined == nullptr)
        return E_FAIL;
    event = joined;
    mustDelete = 1;
    return S_OK;
}

HRESULT QELXMLDiff::_GetNextEvent(void* eventList, QELXMLDiffOptions& options, int& position, SAXEvent*& event,
                                  unsigned char& mustDelete)
{
    if (eventList == nullptr)
        return E_FAIL;
    return EventCursor(*static_cast<const SAXEventList*>(eventList), options).Next(position, event, mustDelete);
}
