#pragma once

#include "QELPlatformExtensions.h"
#include "Relaxations.h"
#include "SAXEventList.h"
#include "cursor/IsBlankText.h"
#include "events/SAXCharactersEvent.h"
#include "runtime/QELStatus.h"

#include <cstdint>

// The significant events of one document's list, one per call of Next, with the
// relaxed entries stepped over and runs of text joined. Built for one list that
// does not grow while it is read.
class EventCursor
{
public:
    EventCursor(const SAXEventList& list, const Relaxations& relaxations) noexcept
        : EventCursor(list.Entries(), list.Size(), relaxations)
    {
    }
    // A cursor over the first size entries of an array of records, which stay as they are
    // while the cursor reads them.
    EventCursor(void* const* entries, int size, const Relaxations& relaxations) noexcept
        : _Entries(entries), _Size(size),
          _Skipped((relaxations.ignoreComments ? Bit(SAXCommentEventType) : 0u) |
                   (relaxations.ignoreCData ? Bit(SAXStartCDATAEventType) | Bit(SAXEndCDATAEventType) : 0u)),
          _SkipBlank(relaxations.ignoreWhiteSpace)
    {
    }

    // Where a run of text lies: its first piece, and the entries after it up to End
    // (not included). A run of one piece has End 0.
    struct Run
    {
        const SAXCharactersEvent* First = nullptr;
        int From = 0;
        int End = 0;
    };

    // The next significant event from position on, or null once the list is exhausted;
    // moves position past what it consumed. mustDelete is set to 1 for a joined event,
    // which the caller then owns, and left alone otherwise. E_FAIL for an empty entry
    // (position then stands past it) or when the joined event cannot be made.
    HRESULT Next(int& position, SAXEvent*& event, unsigned char& mustDelete) const
    {
        Run run;
        const HRESULT status = Find(position, event, run);
        if (QELFailed(status) || run.End == 0)
            return status;
        event = Join(run);
        if (event == nullptr)
            return E_FAIL;
        mustDelete = 1;
        return S_OK;
    }

    // Next without the joining: a run of several entries comes out as its first piece,
    // and run tells where the rest lies (its End is 0 otherwise). Inlined into the
    // walk, which calls it twice a step.
    QEL_ALWAYS_INLINE HRESULT Find(int& position, SAXEvent*& event, Run& run) const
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
            event = entry;
            if (position <= _Size && BelongsToRun(At(position)))
                FindRun(first, position, run);
            return S_OK;
        }
        return S_OK;
    }

    // A new event joining the texts of run, or null when it cannot be allocated.
    SAXCharactersEvent* Join(const Run& run) const;

    // The pieces of text that a run, or a single characters event, is made of, in order.
    class Pieces
    {
    public:
        // The pieces of text, a recorded characters event (run.End 0) or a run.
        Pieces(const EventCursor& cursor, const SAXCharactersEvent& text, const Run& run)
            : _Entries(cursor._Entries), _Next(run.End == 0 ? 0 : run.From), _End(run.End), _First(&text)
        {
        }
        // The next piece's units and length; false when there is none left.
        bool Take(const QELUCChar*& units, int& length)
        {
            const SAXCharactersEvent* piece = _First;
            _First = nullptr;
            while (piece == nullptr && _Next < _End)
                piece = TextAt(_Entries, _Next++);
            if (piece == nullptr)
                return false;
            units = piece->Text().ConvertToUCChar();
            length = piece->Text().GetLengthInChar();
            return true;
        }

    private:
        void* const* _Entries;
        int _Next;
        int _End;
        const SAXCharactersEvent* _First;
    };

    // The characters event at a position, or null for another entry.
    static const SAXCharactersEvent* TextAt(void* const* entries, int position)
    {
        const auto* entry = static_cast<const SAXEvent*>(entries[position - 1]);
        if (entry == nullptr || entry->GetType() != SAXCharactersEventType)
            return nullptr;
        return static_cast<const SAXCharactersEvent*>(entry);
    }

    // Empty entries, text of any content and skipped marks belong to a run: a run that ends
    // with such an entry may go on in entries not yet recorded.
    bool BelongsToRun(const SAXEvent* entry) const
    {
        return entry == nullptr || entry->GetType() == SAXCharactersEventType ||
               (_Skipped & Bit(entry->GetType())) != 0;
    }

private:
    static std::uint32_t Bit(SAXEventType type) { return std::uint32_t(1) << (std::uint32_t(type) & 31u); }

    // The entry at a 1-based position; the caller keeps position within the size.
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
    // Fills run for first, followed by more of the run at position, and moves position
    // past the run.
    void FindRun(const SAXCharactersEvent& first, int& position, Run& run) const
    {
        int end = position + 1;
        while (end <= _Size && BelongsToRun(At(end)))
            ++end;
        run = Run{&first, position, end};
        position = end;
    }

    void* const* _Entries;
    int _Size;
    // The kinds that the relaxations skip, as bits 1 << type code.
    std::uint32_t _Skipped;
    bool _SkipBlank;
};
