#pragma once

#include "IsBlankText.h"
#include "QELStatus.h"
#include "QELXMLDiffOptions.h"
#include "SAXCharactersEvent.h"
#include "SAXEventList.h"

#include <cstdint>

// The significant events of one document's list, one per call of Next, with the
// relaxed entries stepped over and runs of text joined. Built for one list that
// does not grow while it is read, and for the options as they are at that time.
class EventCursor
{
public:
    EventCursor(const SAXEventList& list, const QELXMLDiffOptions& options) noexcept
        : _Entries(list.Entries()), _Size(list.Size()),
          _Skipped((options.IgnoreComments() ? Bit(SAXCommentEventType) : 0u) |
                   (options.IgnoreCData() ? Bit(SAXStartCDATAEventType) | Bit(SAXEndCDATAEventType) : 0u)),
          _SkipBlank(options.IgnoreWhiteSpace() != 0)
    {
    }

    // The next significant event from position on, or null once the list is exhausted;
    // moves position past what it consumed. mustDelete is set to 1 for a joined event,
    // which the caller then owns, and left alone otherwise. E_FAIL for an empty entry
    // (position then stands past it) or when the joined event cannot be made. Inlined
    // into the walk, which calls it twice a step.
#if defined(__GNUC__)
    __attribute__((always_inline))
#endif
    HRESULT Next(int& position, SAXEvent*& event, unsigned char& mustDelete) const
    {
        event = nullptr;
        while (position <= _Size)
        {
            SAXEvent* entry = At(position);
            Prefetch(position);
            ++position;
            if (entry == nullptr)
                return E_FAIL;
            const SAXEventType type = entry->GetType();
            if (type != SAXCharactersEventType)
            {
                if ((_Skipped & Bit(type)) != 0)
                    continue;
                event = entry;
                return S_OK;
            }
            const auto& first = static_cast<const SAXCharactersEvent&>(*entry);
            if (_SkipBlank && IsBlankText(first))
                continue;
            if (position > _Size || !BelongsToRun(At(position)))
            {
                event = entry;
                return S_OK;
            }
            return Join(first, position, event, mustDelete);
        }
        return S_OK;
    }

private:
    static std::uint32_t Bit(SAXEventType type) { return std::uint32_t(1) << (std::uint32_t(type) & 31u); }

    // The entry at a 1-based position checked against the size.
    SAXEvent* At(int position) const { return static_cast<SAXEvent*>(_Entries[position - 1]); }
    // Asks for the record read some steps after position: reading the records is
    // what costs, as they lie in many places.
    void Prefetch(int position) const
    {
#if defined(__GNUC__)
        constexpr int kDistance = 16;
        if (position + kDistance <= _Size)
            __builtin_prefetch(_Entries[position - 1 + kDistance]);
#else
        (void)position;
#endif
    }
    // Empty entries, text of any content and skipped marks belong to a run.
    bool BelongsToRun(const SAXEvent* entry) const
    {
        return entry == nullptr || entry->GetType() == SAXCharactersEventType || (_Skipped & Bit(entry->GetType())) != 0;
    }
    // Hands out a new event joining first with the run from position on, and moves
    // position past the run.
    HRESULT Join(const SAXCharactersEvent& first, int& position, SAXEvent*& event, unsigned char& mustDelete) const;

    void* const* _Entries;
    int _Size;
    // The kinds that the options relax, as bits 1 << type code.
    std::uint32_t _Skipped;
    bool _SkipBlank;
};
