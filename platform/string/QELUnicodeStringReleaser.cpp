/*
 * Gives counted drops back in one subtraction per buffer, when its place is needed or the releaser
 * ends.
 */
#include "string/QELUnicodeStringReleaser.h"

#include <atomic>

QELUnicodeStringReleaser::~QELUnicodeStringReleaser()
{
    for (Pending* set : _Pending)
        for (int way = 0; way < kWays; ++way)
            GiveBack(set[way]);
}

void QELUnicodeStringReleaser::DropElsewhere(QELUnicodeString& text, Pending* set) noexcept
{
    if (!text.IsShared())
        return;
    // Must precede the shift, which overwrites the last way and would lose its counted references.
    GiveBack(set[kWays - 1]);
    for (int way = kWays - 1; way > 0; --way)
        set[way] = set[way - 1];
    set[0] = Pending{text._Buffer, 1};
    text._Buffer = nullptr;
}

void QELUnicodeStringReleaser::GiveBack(Pending& pending) noexcept
{
    if (pending.Drops > 0 && pending.Buffer->refs.fetch_sub(pending.Drops, std::memory_order_acq_rel) == pending.Drops)
        QELUnicodeString::Free(pending.Buffer);
    pending = Pending();
}
