#pragma once

class SAXEventList;

// Where a recorder hands its records over, a batch at a time, when they are consumed while
// the document is still being read.
class RecordSink
{
public:
    // Takes the records of batch, leaving it empty. False when no more records are wanted:
    // batch then still holds its records, and the recorder deletes them and records no more.
    virtual bool Take(SAXEventList& batch) = 0;
    // True once the document is no longer wanted at all, records or end: a recorder that
    // records no more then fails its callbacks, which ends the parse.
    virtual bool Abandoned() const noexcept = 0;
    // True when the records are read and deleted on another thread than the one that makes
    // them (the recorder is then a CrossThreadRecorder).
    virtual bool ConsumedOnAnotherThread() const noexcept { return false; }

protected:
    ~RecordSink() = default;
};
