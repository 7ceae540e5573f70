#pragma once

#include "SAXEventList.h"
#include "events/SAXEndElementEvent.h"
#include "paths/PathTracker.h"
#include "stream/RecordWindow.h"

#include <memory>
#include <vector>

// A held part of one document read as a whole document: the start tags of the elements open where
// the hold begins, then the first records of the hold, then end tags made for the elements still
// open after them. The records stay the window's; the made end tags are the fragment's.
class HeldFragment
{
public:
    // The first count records held in window, which must stay as they are while the fragment lives.
    HeldFragment(const RecordWindow& window, int count);
    HeldFragment(const HeldFragment&) = delete;
    HeldFragment& operator=(const HeldFragment&) = delete;

    const SAXEventList& List() const noexcept { return _List; }
    // The start tags the list begins with, at positions 1 to OpenCount().
    int OpenCount() const noexcept { return _OpenCount; }
    // The siblings counted before the hold.
    const PathTracker& Before() const noexcept { return _Before; }

private:
    SAXEventList _List{0};
    int _OpenCount;
    const PathTracker& _Before;
    std::vector<std::unique_ptr<SAXEndElementEvent>> _Closers;
};
