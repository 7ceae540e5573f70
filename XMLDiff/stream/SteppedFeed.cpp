/*
 * Parses a document on the caller's thread, a limited number of handler calls at a time. Next
 * steps the reader until records stand in _Ready or the parse is finished; Take puts them there.
 * StopRecording drops what is ready, after which Finish steps to the end and Abandon ends the
 * steps at once.
 */
#include "stream/SteppedFeed.h"

#include "documents/ParseFailure.h"
#include "handler/SAX2Handler.h"

SteppedFeed::SteppedFeed(int number, const qelxml::Document& document, const Relaxations& relaxations)
    : RecordFeed(number, document, relaxations)
{
}

SteppedFeed::~SteppedFeed() { Abandon(); }

bool SteppedFeed::Start(const QELIXMLSAX2Factory_var& factory)
{
    _Failure = Prepare(factory);
    if (!_Failure)
    {
        _Stepped = QELISAXSteppedReader_var(_Reader.Get());
        const HRESULT status = _Stepped == nullptr ? E_NOINTERFACE : _Stepped->BeginSteps(_Source);
        if (QELFailed(status))
            _Failure = _Stepped == nullptr ? CommonFailure(status) : FailureOf(status);
    }
    // A failed start counts as a finished parse: Next then gives false at once, and Finish gives
    // the failure.
    _Finished = _Failure.has_value();
    return true;
}

bool SteppedFeed::Take(SAXEventList& batch)
{
    if (!_Wanted)
        return false;
    void* const* records = batch.Entries();
    _Ready.insert(_Ready.end(), records, records + batch.Size());
    batch.RemoveAll(QELCollec::KeepMemory);
    return true;
}

void SteppedFeed::StepOn(std::uint32_t callbacks)
{
    bool finished = false;
    const HRESULT status = _Stepped->Step(callbacks, finished);
    if (QELFailed(status))
        _Failure = FailureOf(status);
    _Finished = finished || QELFailed(status);
    // A step can leave records in the recorder, so they are handed over here instead of waiting
    // for later ones.
    if (QELSucceeded(status) && _Wanted && _Recording.Size() > 0)
        Take(_Recording);
}

bool SteppedFeed::Next(RecordBatch& batch)
{
    batch.clear();
    while (_Ready.empty() && !_Finished)
        StepOn(kStepCallbacks);
    if (_Ready.empty())
        return false;
    // batch was cleared above, so the swap leaves _Ready empty and hands it batch's old storage to
    // fill again.
    batch.swap(_Ready);
    return true;
}

void SteppedFeed::StopRecording() noexcept
{
    // TakeHandlersOff needs the reader, which exists whenever _Stepped is set; _Wanted lets this
    // happen once.
    if (_Wanted && _Stepped != nullptr)
        TakeHandlersOff();
    _Wanted = false;
    SAX2Handler::DeleteRecords(_Ready.data(), static_cast<int>(_Ready.size()));
    _Ready.clear();
}

void SteppedFeed::Abandon() noexcept
{
    StopRecording();
    _Abandoned = true;
    if (_Stepped != nullptr && !_Finished)
        _Stepped->EndSteps();
    _Finished = true;
}

std::optional<qelxml::Failure> SteppedFeed::Finish()
{
    StopRecording();
    while (!_Finished)
        StepOn(kDrainCallbacks);
    if (_Abandoned)
        return std::nullopt;
    return _Failure;
}
