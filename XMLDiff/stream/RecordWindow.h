#pragma once

#include "QELPlatformExtensions.h"
#include "Relaxations.h"
#include "cursor/EventCursor.h"
#include "paths/PathTracker.h"
#include "runtime/QELStatus.h"
#include "stream/OpenChildKeeper.h"
#include "stream/RecordFeed.h"
#include "stream/RecordQueue.h"
#include "walk/WalkSide.h"

#include <memory>
#include <string>
#include <vector>

// The records of one document that a walk still needs, taken from its feed as the walk
// reaches them: a cursor reads the window as it reads a whole list, and the records before
// the current step go once more are needed. A run of text at the end of the window may go on
// in records not yet made, so the cursor sees the window only up to its last record that ends
// any run, until the document has ended. Positions are 1-based in the window.
class RecordWindow
{
public:
    // With keepOpenStarts, the start tags of the elements open at the window's beginning stay
    // until their elements end, so that a held part can be read as a whole document.
    RecordWindow(RecordFeed& feed, const Relaxations& relaxations, bool keepOpenStarts = false);
    // Keeps as well the records of the child open in the outermost element whose children the rules
    // pair regardless of order, until it ends, and those of the root's open child up to
    // rootChildBudget records (see OpenChildKeeper); rules, when given, must outlive the window.
    RecordWindow(RecordFeed& feed, const Relaxations& relaxations, const ComparisonRules* rules, int rootChildBudget);
    // Deletes the records still held.
    ~RecordWindow();
    RecordWindow(const RecordWindow&) = delete;
    RecordWindow& operator=(const RecordWindow&) = delete;

    // EventCursor::Find from where the last step left the window, into side: the next
    // significant record, whole, or none once the document has ended. Inline: the walk calls
    // it twice a step, and most steps find their record without taking a batch.
    QEL_ALWAYS_INLINE HRESULT Find(WalkSide& side)
    {
        _StepStart = _Position;
        const HRESULT status = _Cursor.Find(_Position, side.found, side.run);
        if (QELFailed(status) || side.found != nullptr || _Ended)
            return status;
        return PullAndFind(side);
    }
    // Goes back to where the last Find began.
    void Rewind() noexcept { _Position = _StepStart; }
    // The cursor over the window as it stands, for joining and reading runs.
    const EventCursor& Cursor() const noexcept { return _Cursor; }
    // The position after the last Find.
    int Position() const noexcept { return _Position; }
    // The path of the record at a position the walk has reached; called once, at the end.
    NodePath PathOf(int position);

    // Holding, for a walk that goes on after a difference: the records from where the last step
    // began are kept, the first of them at Held()[0], however many batches follow, until Resume.
    void Hold();
    // Takes one more batch into the hold; false once the document has ended.
    bool TakeMore();
    void* const* Held() const noexcept { return _Records.data() + _First; }
    int HeldCount() const noexcept { return static_cast<int>(_Records.size() - _First); }
    bool Ended() const noexcept { return _Ended; }
    // The start tags of the elements open where the hold begins, outermost first.
    const std::vector<void*>& OpenStarts() const noexcept { return _OpenStarts; }
    // The siblings counted up to where the hold begins.
    const PathTracker& Tracker() const noexcept { return _Tracker; }
    // The count of open elements around the child kept in an unordered element, or -1 when none is.
    int KeptChildDepth() const noexcept { return _Keeper ? _Keeper->KeptDepth() : -1; }
    // True when the root's child is kept and ends within its budget among the records held.
    bool KeptRootChildEndsWithinBudget() const noexcept;
    // Follows and lets go the records of the root's child kept, as the window would have without
    // keeping it: the hold then begins with the elements open where the records parted.
    void LetGoOfKeptRootChild();
    // Puts the kept child's records back before the hold, so that it holds the child whole; the open
    // start tags and the siblings counted are then those before the child.
    void TakeBackKeptChild();
    // The first done held records are compared: the walk goes on after them, and they go.
    void Resume(int done) noexcept;

private:
    // Find once the window as it stands holds no more: takes batches until the cursor finds
    // a record, fails, or the document has ended.
    HRESULT PullAndFind(WalkSide& side);
    // Lets the records before the current step go, takes the next batch and widens what the
    // cursor sees; the document's end once the feed has no more.
    void Pull();
    // Lets the records before the current step go, the positions following.
    void LetGo();
    // Drops the entries of records let go from the vector's front once they are as many as those
    // still held, so that a long hold is moved once, not at every batch after it.
    void Compact();
    // Takes the records of a batch the feed handed over.
    void Keep(RecordBatch& batch);
    // Hands the first count records to the path tracker and gives them back to the feed.
    void Release(int count);
    // Release with a keeper: the records of a kept child wait in it instead.
    void ReleaseKeeping(int count);
    // Hands one record to the keeper, else to the path tracker and the open start tags (entry is
    // emptied when either keeps the record).
    void FollowKeeping(void*& entry);
    // Follows the records of a kept child of the root past its budget as if none were kept.
    void FollowLetGo(std::vector<void*> records);
    // A released start tag is kept while its element is open (entry is then emptied); an end
    // tag hands the start it closes to _Closed.
    void KeepOpenStart(void*& entry);
    // Follows and deletes the records of a kept child that has ended.
    void ReleaseKeptChild();
    // Makes the cursor see the window up to the last record that no growing run can follow.
    void Widen() noexcept;

    RecordFeed& _Feed;
    const Relaxations _Relaxations;
    // The window's records are _Records[_First] on; those before were let go.
    std::vector<void*> _Records;
    std::size_t _First = 0;
    RecordBatch _Batch;
    bool _Ended = false;
    int _Visible = 0;
    int _Position = 1;
    int _StepStart = 1;
    EventCursor _Cursor;
    PathTracker _Tracker;
    const bool _KeepOpenStarts;
    std::vector<void*> _OpenStarts;
    // Start tags closed by the records released, deleted with them in one call.
    std::vector<void*> _Closed;
    std::unique_ptr<OpenChildKeeper> _Keeper;
};
