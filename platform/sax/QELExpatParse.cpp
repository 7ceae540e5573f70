/*
 * Drives one parse of an input source and turns its outcome into an HRESULT. Step opens the source
 * on its first call, then calls Advance, which has the feeder fill expat's buffer, parses that
 * piece and lets AfterParse judge the result. When namespaces are wanted with the fast path and
 * the source can be read again, the first pass uses a plain parser, and Replay starts over in
 * namespace mode if that pass comes into doubt.
 */
#include "sax/QELExpatParse.h"

#include <limits>

QELExpatParse::QELExpatParse(const QELExpatParseSetup& setup, const QELISAXInputSource_var& source, QELTextBuffer& text)
    : _Setup(setup), _Source(source), _Feeder(*source, setup.ReadSize), _Callbacks(setup, _SystemId, text, _Feeder),
      _State(_Callbacks.State())
{
    if (setup.BytePositions)
        _Feeder.FollowBytes();
}

// A parse dropped between two Steps still ends its rewinds and its claim.
QELExpatParse::~QELExpatParse() { EndRewinds(); }

HRESULT QELExpatParse::Run()
{
    bool finished = false;
    return Step(std::numeric_limits<std::uint64_t>::max(), finished);
}

HRESULT QELExpatParse::Step(std::uint64_t callbacks, bool& finished)
{
    _State.PauseAfter(callbacks);
    HRESULT status = S_OK;
    if (_Phase == Phase::Opening)
        status = Open();
    // A pause is looked for only between pieces: _Phase then stays at Reading, and the next Step
    // goes on with the next piece.
    while (QELSucceeded(status) && _Phase != Phase::Finished && !_State.PauseDue())
        status = Advance();
    // A failure finishes the parse too, and is returned once: a later Step finds the phase
    // Finished, reads nothing and gives S_OK with finished true.
    finished = QELFailed(status) || _Phase == Phase::Finished;
    if (finished)
    {
        _Phase = Phase::Finished;
        EndRewinds();
    }
    return status;
}

HRESULT QELExpatParse::Open()
{
    _Phase = Phase::Reading;
    _Source->GetSystemId(_SystemId);
    QELUnicodeString reason;
    HRESULT status = _Source->Open(reason);
    if (QELFailed(status))
        return _Callbacks.Fail(status, reason, 0, 0);
    // One of the platform's sources stays claimed until the parse ends, however it ends, since
    // the parse may read it again from its start.
    _Claimed = dynamic_cast<QELNamedInputSource*>(_Source.Get());
    if (_Claimed != nullptr)
        _Claimed->KeepClaim();
    // Only the reader's own sources are known to give the same bytes again.
    if (_Setup.Namespaces && _Setup.NamespaceFastPath)
    {
        _Rewindable = dynamic_cast<QELNamedInputSource*>(_Source.Get());
        if (_Rewindable != nullptr && !_Rewindable->Rewindable())
            _Rewindable = nullptr;
    }
    // Called here rather than in Start, which Replay runs a second time.
    if (!_Callbacks.BeginDocument())
        return _State.Status();
    // A fast pass starts only with _Rewindable set, which Replay relies on when it uses the
    // pointer unchecked.
    return Start(_Rewindable != nullptr);
}

HRESULT QELExpatParse::Start(bool fast)
{
    QELUnicodeString encoding;
    _Source->GetEncoding(encoding);
    QELExpatFeeder::Piece piece = _Feeder.Begin(encoding.ToUTF8());
    if (QELFailed(piece.Status))
        return _Callbacks.Fail(piece.Status, piece.Reason, 0, 0);
    const QELEncodingPlan& plan = _Feeder.Plan();
    if (plan.How == QELEncodingPlan::Way::Contradicted)
    {
        const std::string message =
            std::string(XML_ErrorString(XML_ERROR_INCORRECT_ENCODING)) + ": \"" + plan.Label + "\"";
        return _Callbacks.Fail(QEL_E_SAX_UNSUPPORTED_ENCODING, QELUnicodeString(message.data(), message.size()), 1, 1);
    }
    // A converted document reaches expat as UTF-8.
    return CreateParser(fast, plan.How == QELEncodingPlan::Way::Converted ? std::string("UTF-8") : plan.Name);
}

HRESULT QELExpatParse::CreateParser(bool fast, const std::string& encoding)
{
    // With a null name expat works out the encoding from the document itself.
    const XML_Char* encodingName = encoding.empty() ? nullptr : encoding.c_str();
    const bool namespaceMode = _Setup.Namespaces && !fast;
    _Parser = QELExpatParserPool::Take(namespaceMode, encodingName);
    if (_Parser == nullptr)
        return _Callbacks.Fail(E_OUTOFMEMORY, QELUnicodeString(XML_ErrorString(XML_ERROR_NO_MEMORY)), 0, 0);
    _Callbacks.Install(_Parser.get(), fast, encodingName != nullptr);
    return S_OK;
}

HRESULT QELExpatParse::Advance()
{
    XML_Parser parser = _Parser.get();
    // XML_ParseBuffer takes only a length, so the bytes must already lie in the buffer expat lent:
    // Read needs the parser for that.
    _Piece = _Feeder.Read(parser);
    if (_Piece.NoBuffer)
        return ParserFailure();
    if (QELFailed(_Piece.Status))
        return _Callbacks.Fail(_Piece.Status, _Piece.Reason, 0, 0);
    _CallbacksBeforePiece = _Callbacks.Count();
    _State.Feeding(parser);
    const XML_Status parsed = XML_ParseBuffer(parser, _Piece.Ready, _Piece.Last ? XML_TRUE : XML_FALSE);
    _State.Feeding(nullptr);
    return AfterParse(parsed);
}

HRESULT QELExpatParse::AfterParse(XML_Status parsed)
{
    // Asked first, since expat also returns an error for a parse aborted from a callback.
    if (_State.Stopped())
        return _State.ReplayWanted() ? Replay() : _State.Status();
    if (parsed != XML_STATUS_OK)
        return ParserFailure();
    // Looked at before Last, so that a final piece with invalid bytes does not end as a success.
    if (_Piece.Invalid)
        return EncodingFailure();
    if (_Piece.Last)
    {
        _Phase = Phase::Finished;
        return _Callbacks.EndDocument() ? S_OK : _State.Status();
    }
    // Tells the feeder whether the piece led to callbacks: a count of 10 before and 12 after gives
    // true, 10 and 10 false.
    _Feeder.Parsed(_Callbacks.Count() != _CallbacksBeforePiece);
    return S_OK;
}

HRESULT QELExpatParse::Replay()
{
    _State.StartReplay();
    _Callbacks.Restart();
    _Feeder.Restart();
    _Parser.reset();
    _Phase = Phase::Reading;
    if (!_Rewindable->Rewind())
        return _Callbacks.Fail(QEL_E_SAX_CANNOT_READ,
                               QELUnicodeString("the input source could not be read again from its start"), 0, 0);
    return Start(false);
}

HRESULT QELExpatParse::ParserFailure()
{
    // Namespace mode reports its own error, at its own position.
    if (!_Callbacks.Fast())
        return _Callbacks.ExpatFailure();
    _State.Doubt();
    return Replay();
}

HRESULT QELExpatParse::EncodingFailure()
{
    // Namespace mode reports it, after whatever it finds wrong before it.
    if (_Callbacks.Fast())
    {
        _State.Doubt();
        return Replay();
    }
    // Expat found no error in what it was given, so the position comes from the feeder.
    const std::string message =
        "not well-formed (invalid byte sequence for the encoding \"" + _Feeder.Plan().Label + "\")";
    return _Callbacks.Fail(QEL_E_SAX_NOT_WELL_FORMED, QELUnicodeString(message.data(), message.size()),
                           _Feeder.InvalidLine(), _Feeder.InvalidColumn());
}

// Clearing both pointers makes a second call, as from the destructor after the last Step, do
// nothing.
void QELExpatParse::EndRewinds() noexcept
{
    if (_Rewindable != nullptr)
        _Rewindable->EndRewinds();
    _Rewindable = nullptr;
    if (_Claimed != nullptr)
        _Claimed->EndParse();
    _Claimed = nullptr;
}
