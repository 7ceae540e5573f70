#include "QELExpatParse.h"

QELExpatParse::QELExpatParse(const QELExpatParseSetup& setup, const QELISAXInputSource_var& source,
                             QELTextBuffer& text)
    : _Setup(setup), _Source(source), _Feeder(*source, setup.ReadSize),
      _Callbacks(setup, _SystemId, text, _Feeder), _State(_Callbacks.State())
{
}

HRESULT QELExpatParse::Run()
{
    _Source->GetSystemId(_SystemId);
    HRESULT status = OpenSource();
    if (QELFailed(status))
        return status;
    // Only the reader's own sources are known to give the same bytes again.
    if (_Setup.Namespaces && _Setup.NamespaceFastPath)
    {
        _Rewindable = dynamic_cast<QELNamedInputSource*>(_Source.Get());
        if (_Rewindable != nullptr && !_Rewindable->Rewindable())
            _Rewindable = nullptr;
    }
    status = ParseOpenSource();
    if (_Rewindable != nullptr)
        _Rewindable->EndRewinds();
    return status;
}

HRESULT QELExpatParse::OpenSource()
{
    QELUnicodeString reason;
    HRESULT status = _Source->Open(reason);
    return QELFailed(status) ? _Callbacks.Fail(status, reason, 0, 0) : S_OK;
}

HRESULT QELExpatParse::ParseOpenSource()
{
    if (!_Callbacks.BeginDocument())
        return _State.Status();
    HRESULT status = Start(_Rewindable != nullptr);
    if (QELSucceeded(status))
        status = Feed();
    if (_State.ReplayWanted())
        status = Replay();
    if (QELFailed(status))
        return status;
    if (!_Callbacks.EndDocument())
        return _State.Status();
    return S_OK;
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
        return _Callbacks.Fail(QEL_E_SAX_UNSUPPORTED_ENCODING, QELUnicodeString(message.data(), message.size()), 1,
                               1);
    }
    // A converted document reaches expat as UTF-8.
    return CreateParser(fast, plan.How == QELEncodingPlan::Way::Converted ? std::string("UTF-8") : plan.Name);
}

HRESULT QELExpatParse::CreateParser(bool fast, const std::string& encoding)
{
    const XML_Char* encodingName = encoding.empty() ? nullptr : encoding.c_str();
    const bool namespaceMode = _Setup.Namespaces && !fast;
    _Parser.reset(namespaceMode ? XML_ParserCreateNS(encodingName, QELExpatNameTable::kSeparator)
                                : XML_ParserCreate(encodingName));
    if (_Parser == nullptr)
        return _Callbacks.Fail(E_OUTOFMEMORY, QELUnicodeString(XML_ErrorString(XML_ERROR_NO_MEMORY)), 0, 0);
    _Callbacks.Install(_Parser.get(), fast, encodingName != nullptr);
    return S_OK;
}

HRESULT QELExpatParse::Replay()
{
    _State.StartReplay();
    _Callbacks.Restart();
    _Feeder.Restart();
    _Parser.reset();
    if (!_Rewindable->Rewind())
        return _Callbacks.Fail(QEL_E_SAX_CANNOT_READ,
                               QELUnicodeString("the input source could not be read again from its start"), 0, 0);
    HRESULT status = Start(false);
    if (QELFailed(status))
        return status;
    return Feed();
}

HRESULT QELExpatParse::Feed()
{
    for (;;)
    {
        QELExpatFeeder::Piece piece = _Feeder.Read(_Parser.get());
        if (piece.NoBuffer)
            return ParserFailure();
        if (QELFailed(piece.Status))
            return _Callbacks.Fail(piece.Status, piece.Reason, 0, 0);
        const std::uint64_t callbacksBefore = _Callbacks.Count();
        _State.Feeding(_Parser.get());
        XML_Status parsed = XML_ParseBuffer(_Parser.get(), piece.Ready, piece.Last ? XML_TRUE : XML_FALSE);
        _State.Feeding(nullptr);
        if (_State.Stopped())
            return _State.Status();
        if (parsed != XML_STATUS_OK)
            return ParserFailure();
        if (piece.Invalid)
            return EncodingFailure();
        if (piece.Last)
            return S_OK;
        _Feeder.Parsed(_Callbacks.Count() != callbacksBefore);
    }
}

HRESULT QELExpatParse::ParserFailure()
{
    // Namespace mode reports its own error, at its own position.
    if (!_Callbacks.Fast())
        return _Callbacks.ExpatFailure();
    _State.Doubt();
    return _State.Status();
}

HRESULT QELExpatParse::EncodingFailure()
{
    // Namespace mode reports it, after whatever it finds wrong before it.
    if (_Callbacks.Fast())
    {
        _State.Doubt();
        return _State.Status();
    }
    const std::string message = "not well-formed (invalid byte sequence for the encoding \"" + _Feeder.Plan().Label +
                                "\")";
    return _Callbacks.Fail(QEL_E_SAX_NOT_WELL_FORMED, QELUnicodeString(message.data(), message.size()),
                           _Feeder.InvalidLine(), _Feeder.InvalidColumn());
}
