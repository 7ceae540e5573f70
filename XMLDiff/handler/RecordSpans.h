#pragma once

#include "sax/QELISAXLocator.h"

#include <cstdint>
#include <vector>

// The bytes of the source that each record of one document was read from, by the record's 1-based
// list position: what apply and merge splice by. Kept beside the records rather than in them, so
// that a comparison that does not ask for them pays nothing per record.
class RecordSpans
{
public:
    // [begin, end) in the source's own bytes.
    struct Span
    {
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
    };

    // Notes the locator's byte range as that of the record at position (positions come one after
    // another); a locator without one gives an empty span at 0, and Complete turns false.
    void Note(int position, QELISAXLocator& locator);
    // The span of the record at a 1-based position; empty at 0 when none was noted.
    Span Of(int position) const noexcept;
    // False when some locator could not tell a range.
    bool Complete() const noexcept { return _Complete; }

private:
    std::vector<Span> _Spans;
    bool _Complete = true;
};
