/*
 * Adapts each whole list to the source interface of the shared loop, which then steps both to
 * their first difference.
 */
#include "walk/FastWalk.h"

#include "cursor/EventCursor.h"
#include "walk/FirstDifferenceLoop.h"

class FastWalk::ListSource
{
public:
    ListSource(const SAXEventList& list, const Relaxations& relaxations) noexcept : _Cursor(list, relaxations) {}

    QEL_ALWAYS_INLINE HRESULT Find(WalkSide& side)
    {
        // Saved before the cursor moves on: when document 1's joined event cannot be made, the
        // loop rewinds document 2 to read this record again.
        _StepStart = _Position;
        return _Cursor.Find(_Position, side.found, side.run);
    }
    void Rewind() noexcept { _Position = _StepStart; }
    int Position() const noexcept { return _Position; }
    const EventCursor& Cursor() const noexcept { return _Cursor; }

private:
    EventCursor _Cursor;
    int _Position = 1;
    int _StepStart = 1;
};

HRESULT FastWalk::Run(WalkOutcome& outcome)
{
    ListSource source1(_List1, _Relaxations);
    ListSource source2(_List2, _Relaxations);
    return WalkToFirstDifference(source1, source2, _Relaxations, outcome);
}
