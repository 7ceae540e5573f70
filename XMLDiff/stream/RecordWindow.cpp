#include "stream/RecordWindow.h"

#include "handler/SAX2Handler.h"

RecordWindow::RecordWindow(RecordFeed& feed, const Relaxations& relaxations)
    : _Feed(feed), _Relaxations(relaxations), _Cursor(nullptr, 0, relaxations)
{
}

RecordWindow::~RecordWindow() { SAX2Handler::DeleteRecords(_Records.data(), static_cast<int>(_Records.size())); }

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

void RecordWindow::Pull()
{
    const int done = _StepStart - 1;
    Release(done);
    _Records.erase(_Records.begin(), _Records.begin() + done);
    _Position -= done;
    _StepStart -= done;
    _Visible -= done;
    if (_Feed.Next(_Batch))
        Keep(_Batch);
    else
        _Ended = true;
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
    for (int index = 0; index < count; ++index)
        if (const auto* record = static_cast<const SAXEvent*>(_Records[std::size_t(index)]))
            _Tracker.Take(*record);
    SAX2Handler::DeleteRecords(_Records.data(), count);
}

void RecordWindow::Widen() noexcept
{
    int visible = static_cast<int>(_Records.size());
    if (!_Ended)
        while (visible > _Visible &&
               _Cursor.BelongsToRun(static_cast<const SAXEvent*>(_Records[std::size_t(visible) - 1])))
            --visible;
    _Visible = visible;
    _Cursor = EventCursor(_Records.data(), _Visible, _Relaxations);
}

NodePath RecordWindow::PathOf(int position)
{
    for (int index = 0; index < position && index < static_cast<int>(_Records.size()); ++index)
        if (const auto* record = static_cast<const SAXEvent*>(_Records[std::size_t(index)]))
            _Tracker.Take(*record);
    return _Tracker.Paths();
}
