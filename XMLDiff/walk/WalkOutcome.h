#pragma once

#include "events/SAXEvent.h"
#include "string/QELUnicodeString.h"

#include <memory>

// Where a walk of two recorded lists ended, with the records that tell it.
struct WalkOutcome
{
    enum class End
    {
        // Both lists ended together: no difference.
        Same,
        // event1 and event2 differ.
        Different,
        // Document 1 still has event1 when document 2 is exhausted.
        FirstLonger,
        // Document 2 still has event2 when document 1 is exhausted.
        SecondLonger
    };

    End end = End::Same;
    // The records compared last, null on an exhausted side; a run of text comes joined.
    const SAXEvent* event1 = nullptr;
    const SAXEvent* event2 = nullptr;
    // Their 1-based positions in the lists (a joined run: its first piece); 0 on an exhausted side.
    int position1 = 0;
    int position2 = 0;
    // The joined records, owned here.
    std::unique_ptr<SAXEvent> joined1;
    std::unique_ptr<SAXEvent> joined2;
};
