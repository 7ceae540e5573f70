#include "IsBlankText.h"
#include "QELXMLDiff.h"
#include "SAXCharactersEvent.h"
#include "SAXEventList.h"

#include <cstdint>
#include <new>

namespace
{

// The kinds of entry that the options relax, and those that a run takes in, as
// bits (1 << type code), decided once per call.
struct SkipRules
{
    explicit SkipRules(const QELXMLDiffOptions& options)
        : Skipped((options.IgnoreComments() ? Bit(SAXCommentEventType) : 0u) |
                  (options.IgnoreCData() ? Bit(SAXStartCDATAEventType) | Bit(SAXEndCDATAEventType) : 0u)),
          InRun(Skipped | Bit(SAXCharactersEventType)), SkipBlank(options.IgnoreWhiteSpace() != 0)
    {
    }
    static std::uint32_t Bit(SAXEventType type) { return std::uint32_t(1) << (std::uint32_t(type) & 31u); }

    bool Skips(SAXEventType type) const { return (Skipped & Bit(type)) != 0; }
    // Empty entries, text of any content and skipped marks belong to a run.
    bool BelongsToRun(const SAXEvent* entry) const
    {
        return entry == nullptr || (InRun & Bit(entry->GetType())) != 0;
    }

    std::uint32_t Skipped;
    std::uint32_t InRun;
    bool SkipBlank;
};

// The entries from position on, each read once: records are many, and reading them is
// what costs, so the records ahead are asked for early.
struct Entries
{
    Entries(const SAXEventList& list) : First(list.Entries()), Size(list.Size()) {}

    // The entry at a 1-based position the caller has checked against Size.
    SAXEvent* At(int position) const { return static_cast<SAXEvent*>(First[position - 1]); }
    // Asks for the record that the cursor reads some steps after position.
    void Prefetch(int position) const
    {
#if defined(__GNUC__)
        constexpr int kDistance = 16;
        if (position + kDistance <= Size)
            __builtin_prefetch(First[position - 1 + kDistance]);
#else
        (void)position;
#endif
    }

    void* const* First;
    int Size;
};

// The position of the entry that ends the run starting before 'from', or size + 1.
int FindRunEnd(const Entries& entries, int from, const SkipRules& rules)
{
    int end = from;
    while (end <= entries.Size && rules.BelongsToRun(entries.At(end)))
        ++end;
    return end;
}

const SAXCharactersEvent* TextAt(const Entries& entries, int position)
{
    const SAXEvent* entry = entries.At(position);
    if (entry == nullptr || entry->GetType() != SAXCharactersEventType)
        return nullptr;
    return static_cast<const SAXCharactersEvent*>(entry);
}

// A new text event with the texts of first and of the text entries in [from, end).
SAXCharactersEvent* JoinRun(const Entries& entries, const SAXCharactersEvent& first, int from, int end)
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

HRESULT QELXMLDiff::_GetNextEvent(void* eventList, QELXMLDiffOptions& options, int& position, SAXEvent*& event,
                                  unsigned char& mustDelete)
{
    if (eventList == nullptr)
        return E_FAIL;
    const Entries entries(*static_cast<const SAXEventList*>(eventList));
    const SkipRules rules(options);
    event = nullptr;
    while (position <= entries.Size)
    {
        SAXEvent* entry = entries.At(position);
        entries.Prefetch(position);
        ++position;
        if (entry == nullptr)
            return E_FAIL;
        const SAXEventType type = entry->GetType();
        if (type != SAXCharactersEventType)
        {
            if (rules.Skips(type))
                continue;
            event = entry;
            return S_OK;
        }
        const auto& first = static_cast<const SAXCharactersEvent&>(*entry);
        if (rules.SkipBlank && IsBlankText(first))
            continue;
        const int end = FindRunEnd(entries, position, rules);
        if (end == position)
        {
            event = entry;
            return S_OK;
        }
        // The run is consumed even when the joined event cannot be allocated.
        SAXCharactersEvent* joined = JoinRun(entries, first, position, end);
        position = end;
        if (joined == nullptr)
            return E_FAIL;
        event = joined;
        mustDelete = 1;
        return S_OK;
    }
    return S_OK;
}
