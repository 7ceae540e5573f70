/*
 * Serves a walk from a moving window over one feed's records. When the cursor finds nothing more,
 * Pull drops the records before the current step, appends a batch and rebuilds the cursor through
 * Widen. Dropped records are counted by the path tracker, but some stay on: open start tags in
 * _OpenStarts, a kept child's records in the keeper. Hold, TakeMore and Resume let a caller gather
 * records past a difference and then walk on. Positions shift down with each drop, so one read
 * earlier is stale afterwards.
 */
#include "stream/RecordWindow.h"

#include "events/SAXEvent.h"
#include "handler/SAX2Handler.h"

#include <algorithm>

RecordWindow::RecordWindow(RecordFeed& feed, const Relaxations& relaxations, bool keepOpenStarts)
    : _Feed(feed), _Relaxations(relaxations), _Cursor(nullptr, 0, relaxations), _KeepOpenStarts(keepOpenStarts)
{
}

RecordWindow::RecordWindow(RecordFeed& feed, const Relaxations& relaxations, const ComparisonRules* rules,
                           int rootChildBudget)
    : RecordWindow(feed, relaxations, true)
{
    // The delegated constructor is told to keep open start tags because the keeper is handed
    // _OpenStarts with each record.
    _Keeper = std::make_unique<OpenChildKeeper>(rules, relaxations, rootChildBudget);
}

RecordWindow::~RecordWindow()
{
    SAX2Handler::DeleteRecords(Held(), HeldCount());
    SAX2Handler::DeleteRecords(_OpenStarts.data(), static_cast<int>(_OpenStarts.size()));
    SAX2Handler::DeleteRecords(_Closed.data(), static_cast<int>(_Closed.size()));
}

HRESULT RecordWindow::PullAndFind(WalkSide& side)
{
    for (;;)
    {
        Pull();
        const HRESULT status = _Cursor.Find(_Position, side.found, side.run);
        if (QELFailed(status) || side.found != nullptr || _Ended)
            return status;
    }
}

void RecordWindow::LetGo()
{
    // Positions are 1-based: a step that began at 5 has 4 records before it, so _StepStart becomes
    // 1 and a _Position of 7 becomes 3. Release must run before _First moves, as it reads the
    // records from there.
    const int done = _StepStart - 1;
    Release(done);
    _First += std::size_t(done);
    Compact();
    _Position -= done;
    _StepStart -= done;
    _Visible -= done;
}

void RecordWindow::Compact()
{
    // With 1000 entries let go and 2048 held the erase waits; with 3000 let go and 2048 held it is
    // done.
    if (_First == 0 || _First < _Records.size() - _First)
        return;
    _Records.erase(_Records.begin(), _Records.begin() + static_cast<std::ptrdiff_t>(_First));
    _First = 0;
}

void RecordWindow::Pull()
{
    LetGo();
    if (_Feed.Next(_Batch))
        Keep(_Batch);
    else
        _Ended = true;
    // Needed at the document's end too: a run held back because it might grow becomes visible now,
    // and PullAndFind searches once more before it gives up.
    Widen();
}

void RecordWindow::Keep(RecordBatch& batch)
{
    // The batch's records are the window's now: without room for them, they go at once.
    try
    {
        _Records.insert(_Records.end(), batch.begin(), batch.end());
    }
    catch (...)
    {
        SAX2Handler::DeleteRecords(batch.data(), static_cast<int>(batch.size()));
        batch.clear();
        throw;
    }
}

void RecordWindow::Release(int count)
{
    // Most windows keep no child: their loop stays as it was.
    if (_Keeper)
    {
        ReleaseKeeping(count);
        return;
    }
    void** records = _Records.data() + _First;
    for (int index = 0; index < count; ++index)
        if (const auto* record = static_cast<const SAXEvent*>(records[index]))
        {
            _Tracker.Take(*record);
            if (_KeepOpenStarts)
                KeepOpenStart(records[index]);
        }
    // Start tags moved to _OpenStarts have left null entries here, so they are not given back with
    // the rest.
    _Feed.GiveBack(records, count);
    _Feed.GiveBack(_Closed.data(), static_cast<int>(_Closed.size()));
    _Closed.clear();
}

void RecordWindow::ReleaseKeeping(int count)
{
    void** records = _Records.data() + _First;
    for (int index = 0; index < count; ++index)
        if (records[index] != nullptr)
            FollowKeeping(records[index]);
    SAX2Handler::DeleteRecords(records, count);
    _Feed.GiveBack(_Closed.data(), static_cast<int>(_Closed.size()));
    _Closed.clear();
}

void RecordWindow::FollowKeeping(void*& entry)
{
    // The keeper has first claim on a record. What it takes is not yet counted by the tracker, so
    // the sibling counts stay those before the child until the child ends or is let go.
    if (_Keeper->Take(entry, _OpenStarts))
    {
        entry = nullptr;
        if (_Keeper->ChildEnded())
            ReleaseKeptChild();
        else if (_Keeper->OverBudget())
            FollowLetGo(_Keeper->LetGoOfRootChild());
        return;
    }
    _Tracker.Take(*static_cast<const SAXEvent*>(entry));
    KeepOpenStart(entry);
}

void RecordWindow::FollowLetGo(std::vector<void*> records)
{
    // The records are this function's: those not kept elsewhere go, even when following one fails.
    try
    {
        // Each record is offered to the keeper again, which is why the list is a copy apart from
        // the keeper's own. Entries kept there or in _OpenStarts turn null and escape the deletion
        // below.
        for (void*& entry : records)
            FollowKeeping(entry);
    }
    catch (...)
    {
        SAX2Handler::DeleteRecords(records.data(), static_cast<int>(records.size()));
        throw;
    }
    SAX2Handler::DeleteRecords(records.data(), static_cast<int>(records.size()));
}

bool RecordWindow::KeptRootChildEndsWithinBudget() const noexcept
{
    if (!_Keeper || !_Keeper->KeepsRootChild())
        return false;
    // Replays the held records on the count of elements open in the child. From 2, the records
    // end, start, end, end give 1, 2, 1, 0: true at the fourth, provided the keeper has room for
    // four.
    int open = _Keeper->OpenInChild();
    const int records = std::min(_Keeper->RoomLeft(), HeldCount());
    for (int index = 0; index < records; ++index)
    {
        const auto* record = static_cast<const SAXEvent*>(Held()[index]);
        if (record == nullptr)
            continue;
        if (record->GetType() == SAXStartElementEventType)
            ++open;
        else if (record->GetType() == SAXEndElementEventType && --open == 0)
            return true;
    }
    return false;
}

void RecordWindow::LetGoOfKeptRootChild()
{
    if (_Keeper && _Keeper->KeepsRootChild())
        FollowLetGo(_Keeper->LetGoOfRootChild());
}

void RecordWindow::KeepOpenStart(void*& entry)
{
    const SAXEventType type = static_cast<const SAXEvent*>(entry)->GetType();
    if (type == SAXStartElementEventType)
    {
        _OpenStarts.push_back(entry);
        entry = nullptr;
    }
    else if (type == SAXEndElementEventType && !_OpenStarts.empty())
    {
        // The innermost open start is the one this end tag closes. It waits in _Closed until the
        // release loop is over; an end tag that finds no open start changes nothing.
        _Closed.push_back(_OpenStarts.back());
        _OpenStarts.pop_back();
    }
}

void RecordWindow::ReleaseKeptChild()
{
    std::vector<void*>& kept = _Keeper->Kept();
    // The child is complete, so its start tags have their end tags in the same list and none needs
    // a place in _OpenStarts.
    for (void* entry : kept)
        _Tracker.Take(*static_cast<const SAXEvent*>(entry));
    SAX2Handler::DeleteRecords(kept.data(), static_cast<int>(kept.size()));
    _Keeper->Clear();
}

void RecordWindow::TakeBackKeptChild()
{
    if (KeptChildDepth() < 0)
        return;
    std::vector<void*>& kept = _Keeper->Kept();
    _Records.insert(_Records.begin() + static_cast<std::ptrdiff_t>(_First), kept.begin(), kept.end());
    const int count = static_cast<int>(kept.size());
    _Keeper->Clear();
    // The child's records now stand in front: with 30 of them, position 1 becomes 31 and still
    // names the same record.
    _Position += count;
    _StepStart += count;
    _Visible += count;
    Widen();
}

void RecordWindow::Hold()
{
    LetGo();
    // The cursor follows the records that moved up.
    Widen();
}

bool RecordWindow::TakeMore()
{
    if (_Ended)
        return false;
    // Unlike Pull, nothing is let go first, so the hold keeps its beginning. The call that meets
    // the end returns false, yet the cursor has by then been widened to the last record.
    if (_Feed.Next(_Batch))
        Keep(_Batch);
    else
        _Ended = true;
    Widen();
    return !_Ended;
}

void RecordWindow::Resume(int done) noexcept
{
    // After 3 compared records the walk goes on at position 4; the three are dropped by the next
    // LetGo.
    _Position = done + 1;
    _StepStart = done + 1;
}

void RecordWindow::Widen() noexcept
{
    void* const* records = Held();
    int visible = HeldCount();
    // Steps back over a trailing run that may still grow, but not below what was already visible.
    // With 10 held, 6 visible before and records 9 and 10 in a run, the cursor gets 8. It is
    // rebuilt each time because the vector's storage may have moved.
    if (!_Ended)
        while (visible > _Visible && _Cursor.BelongsToRun(static_cast<const SAXEvent*>(records[visible - 1])))
            --visible;
    _Visible = visible;
    _Cursor = EventCursor(records, _Visible, _Relaxations);
}

NodePath RecordWindow::PathOf(int position)
{
    // Counts into the window's own tracker, up to and including the record at position, so a
    // second call would count the same records twice.
    for (int index = 0; index < position && index < HeldCount(); ++index)
        if (const auto* record = static_cast<const SAXEvent*>(Held()[index]))
            _Tracker.Take(*record);
    return _Tracker.Paths();
}
