#include "IsBlankText.h"
#include "QELXMLDiff.h"
#include "SAXCharactersEvent.h"
#include "SAXEventList.h"

#include <new>

namespace
{

// The entry at a position the caller has checked against the list's size.
SAXEvent* EntryAt(const SAXEventList& list, int position)
{
    return static_cast<SAXEvent*>(list.Entries()[position - 1]);
}

bool IsCDataMark(SAXEventType type)
{
    return type == SAXStartCDATAEventType || type == SAXEndCDATAEventType;
}

// Comments and CDATA marks that the options relax.
bool IsSkippedMark(const SAXEvent& event, const QELXMLDiffOptions& options)
{
    const SAXEventType type = event.GetType();
    return (options.IgnoreComments() && type == SAXCommentEventType) ||
           (options.IgnoreCData() && IsCDataMark(type));
}

// Empty entries, text of any content and skipped marks belong to a run.
bool BelongsToRun(const SAXEvent* entry, const QELXMLDiffOptions& options)
{
    return entry == nullptr || entry->GetType() == SAXCharactersEventType || IsSkippedMark(*entry, options);
}

// The position of the entry that ends the run starting before 'from', or size + 1.
int FindRunEnd(const SAXEventList& list, int from, int size, const QELXMLDiffOptions& options)
{
    int end = from;
    while (end <= size && BelongsToRun(EntryAt(list, end), options))
        ++end;
    return end;
}

const SAXCharactersEvent* TextAt(const SAXEventList& list, int position)
{
    const SAXEvent* entry = EntryAt(list, position);
    if (entry == nullptr || entry->GetType() != SAXCharactersEventType)
        return nullptr;
    return static_cast<const SAXCharactersEvent*>(entry);
}

// A new text event with the texts of first and of the text entries in [from, end).
SAXCharactersEvent* JoinRun(const SAXEventList& list, const SAXCharactersEvent& first, int from, int end)
{
    int length = first.Text().GetLengthInChar();
    for (int position = from; position < end; ++position)
    {
        if (const SAXCharactersEvent* piece = TextAt(list, position))
            length += piece->Text().GetLengthInChar();
    }
    QELUnicodeString joined;
    joined.Reserve(length);
    joined.Append(first.Text());
    for (int position = from; position < end; ++position)
    {
        if (const SAXCharactersEvent* piece = TextAt(list, position))
            joined.Append(piece->Text());
    }
    return new (std::nothrow) SAXCharactersEvent(joined, first.GetLine(), first.GetColumn());
}

} // namespace

HRESULT QELXMLDiff::_GetNextEvent(void* eventList, QELXMLDiffOptions& options, int& position, SAXEvent*& event,
                                  unsigned char& mustDelete)
{
    if (eventList == nullptr)
        return E_FAIL;
    const SAXEventList& list = *static_cast<const SAXEventList*>(eventList);
    event = nullptr;
    const int size = list.Size();
    while (position <= size)
    {
        SAXEvent* entry = EntryAt(list, position);
        ++position;
        if (entry == nullptr)
            return E_FAIL;
        if (IsSkippedMark(*entry, options))
            continue;
        if (entry->GetType() != SAXCharactersEventType)
        {
            event = entry;
            return S_OK;
        }
        const auto& first = static_cast<const SAXCharactersEvent&>(*entry);
        if (options.IgnoreWhiteSpace() && IsBlankText(first))
            continue;
        const int end = FindRunEnd(list, position, size, options);
        if (end == position)
        {
            event = entry;
            return S_OK;
        }
        // The run is consumed even when the joined event cannot be allocated.
        SAXCharactersEvent* joined = JoinRun(list, first, position, end);
        position = end;
        if (joined == nullptr)
            return E_FAIL;
        event = joined;
        mustDelete = 1;
        return S_OK;
    }
    return S_OK;
}
