/*
 * Takes the slow path of a copy: a buffer is first noted in its set, and a later copy that finds
 * it there adds references in bulk.
 */
#include "string/QELUnicodeStringCopier.h"

#include <atomic>

QELUnicodeStringCopier::~QELUnicodeStringCopier()
{
    for (Held* set : _Held)
        for (int way = 0; way < kWays; ++way)
            GiveBack(set[way]);
}

QELUnicodeString QELUnicodeStringCopier::CopyAndHold(const QELUnicodeString& text, Held* set) noexcept
{
    QELUnicodeString::Buffer* const buffer = text._Buffer;
    if (!text.IsShared() || buffer->length > kLongestKept)
        return text;
    Held* held = set;
    while (held != set + kWays && held->Buffer != buffer)
        ++held;
    if (held == set + kWays)
    {
        // Seen first: noted, without a reference, so that strings made afresh for each copy cost
        // no references given back unused.
        GiveBack(set[kWays - 1]);
        for (int way = kWays - 1; way > 0; --way)
            set[way] = set[way - 1];
        // The noted buffer may be freed while it stands here: with 0 references its address is
        // compared but not followed.
        set[0] = Held{buffer, 0};
        return text;
    }
    buffer->refs.fetch_add(kReferencesAtATime, std::memory_order_relaxed);
    // One of the 1024 goes to the returned string, which leaves 1023.
    held->References = kReferencesAtATime - 1;
    return QELUnicodeString(buffer);
}

void QELUnicodeStringCopier::GiveBack(Held& held) noexcept
{
    if (held.References > 0 &&
        held.Buffer->refs.fetch_sub(held.References, std::memory_order_acq_rel) == held.References)
        QELUnicodeString::Free(held.Buffer);
    held = Held();
}
