/*
 * Runs SAX parses for callers, either whole through Parse or in pieces through BeginSteps, Step
 * and EndSteps. Handlers and features set on the reader are copied into a setup when a parse
 * begins, and a QELExpatParse works from that copy. Both ways share one text buffer, locator and
 * attribute list, so _Parsing admits one parse at a time, and a stepped parse holds it from
 * BeginSteps until EndSteps. Exceptions thrown while parsing are turned into statuses, and the
 * shared helpers are emptied once the parse object is gone.
 */
#include "sax/QELExpatSAXReader.h"

#include "runtime/QELMetaClass.h"
#include "sax/QELExpatParse.h"
#include "sax/QELSAXXMLReaderOptions.h"

#include <memory>
#include <new>

namespace
{
// Text buffers larger than this are given back after a parse.
constexpr std::size_t kKeptTextCapacity = 1 << 20;
// Reads larger than this gain nothing and would strain expat's buffer arithmetic.
constexpr std::int32_t kLargestReadSize = 1 << 30;
} // namespace

const char* const QELExpatSAXReader::NamespaceFastPathFeature = "urn:qelxmltools:reader:namespace-fast-path";

// Defined here, as the destructor is, because the header only forward-declares QELExpatParse and
// the unique_ptr member needs the complete type to delete it.
QELExpatSAXReader::QELExpatSAXReader() noexcept = default;

QELExpatSAXReader::~QELExpatSAXReader() = default;

HRESULT QELExpatSAXReader::Create(QELISAXXMLReader_var& reader)
{
    reader = nullptr;
    QELExpatSAXReader* created = new QELExpatSAXReader();
    if (created == nullptr)
        return E_OUTOFMEMORY;
    // The handle owns the reader before the helpers are made, so the early return below releases a
    // half-built one and leaves the caller's reader null.
    QELISAXXMLReader_var handle = QELISAXXMLReader_var::Adopt(created);
    if (!created->MakeHelpers())
        return E_OUTOFMEMORY;
    reader = handle;
    return S_OK;
}

// Parsing code uses both helpers without checking them again, so Create hands out no reader that
// lacks either.
bool QELExpatSAXReader::MakeHelpers()
{
    _Locator = QELVar<QELExpatLocator>::Adopt(new QELExpatLocator());
    _Attributes = QELVar<QELExpatAttributes>::Adopt(new QELExpatAttributes());
    return _Locator != nullptr && _Attributes != nullptr;
}

HRESULT QELExpatSAXReader::SetContentHandler(const QELISAXContentHandler_var& handler)
{
    _ContentHandler = handler;
    // A waiting stepped parse refers to _SteppedSetup, not to the reader's own fields, so the new
    // handler has to be stored there too. During a running step or a whole parse the change waits
    // for the next parse.
    if (BetweenSteps())
        _SteppedSetup.ContentHandler = handler;
    return S_OK;
}

// _Parsing would not do here: it is also true inside Parse and while a step is running.
bool QELExpatSAXReader::BetweenSteps() const noexcept { return _Stepped != nullptr && !_Stepping; }

HRESULT QELExpatSAXReader::SetErrorHandler(const QELISAXErrorHandler_var& handler)
{
    _ErrorHandler = handler;
    return S_OK;
}

HRESULT QELExpatSAXReader::SetProperty(const QELUnicodeString& name, const QELBaseUnknown_var& value)
{
    if (name != QELSAXXMLReaderOptions::LexicalHandlerProperty)
        return QEL_E_SAX_NOT_RECOGNIZED;
    // The conversion asks the object for the lexical handler interface and gives null when it has
    // none. That case is refused before anything is stored, so the former handler stays.
    QELISAXLexicalHandler_var handler = value == nullptr ? nullptr : QELISAXLexicalHandler_var(value.Get());
    if (value != nullptr && handler == nullptr)
        return E_INVALIDARG;
    _LexicalHandler = handler;
    if (BetweenSteps())
        _SteppedSetup.LexicalHandler = handler;
    return S_OK;
}

HRESULT QELExpatSAXReader::SetFeature(const QELUnicodeString& name, unsigned char value)
{
    bool on = value != 0;
    // Turning validation off succeeds because it is the only state the reader has.
    if (name == QELSAXXMLReaderOptions::ValidationFeature)
        return on ? QEL_E_SAX_NOT_SUPPORTED : S_OK;
    // The flags are read by MakeSetup alone, so a change made during a parse, even between steps,
    // counts from the next one.
    if (name == QELSAXXMLReaderOptions::NamespacesFeature)
        _Namespaces = on;
    else if (name == QELSAXXMLReaderOptions::NamespacePrefixFeature)
        _NamespacePrefixes = on;
    else if (name == QELUnicodeString(NamespaceFastPathFeature))
        _NamespaceFastPath = on;
    else if (name == QELSAXXMLReaderOptions::BytePositionsFeature)
        _BytePositions = on;
    else
        return QEL_E_SAX_NOT_RECOGNIZED;
    return S_OK;
}

HRESULT QELExpatSAXReader::GetFeature(const QELUnicodeString& name, unsigned char& value)
{
    if (name == QELSAXXMLReaderOptions::ValidationFeature)
        value = 0;
    else if (name == QELSAXXMLReaderOptions::NamespacesFeature)
        value = _Namespaces ? 1 : 0;
    else if (name == QELSAXXMLReaderOptions::NamespacePrefixFeature)
        value = _NamespacePrefixes ? 1 : 0;
    else if (name == QELUnicodeString(NamespaceFastPathFeature))
        value = _NamespaceFastPath ? 1 : 0;
    else if (name == QELSAXXMLReaderOptions::BytePositionsFeature)
        value = _BytePositions ? 1 : 0;
    else
        return QEL_E_SAX_NOT_RECOGNIZED;
    return S_OK;
}

HRESULT QELExpatSAXReader::SetReadSize(std::int32_t bytes)
{
    // Accepts 1 to 1073741824; 0 or 1073741825 is refused and the former size kept.
    if (bytes < 1 || bytes > kLargestReadSize)
        return E_INVALIDARG;
    _ReadSize = bytes;
    return S_OK;
}

HRESULT QELExpatSAXReader::Parse(const QELISAXInputSource_var& source)
{
    if (source == nullptr)
        return E_POINTER;
    if (_Parsing)
        return E_FAIL;
    // A handler may drop the last outside reference to the reader during the parse.
    QELISAXXMLReader_var keepAlive(this);
    // A copy, so handlers that call the setters during the parse don't alter the one under way.
    const QELExpatParseSetup setup = MakeSetup();
    _Parsing = true;
    HRESULT status = E_OUTOFMEMORY;
    // Memory runs out as a status, like every other failure of a parse; so does an
    // exception from the caller's source.
    try
    {
        // The parse is a temporary, destroyed at the end of this statement or by unwinding, hence
        // before ForgetParseData touches the buffer and attributes it uses.
        status = QELExpatParse(setup, source, _Text).Run();
    }
    catch (const std::bad_alloc&)
    {
        status = E_OUTOFMEMORY;
    }
    catch (...)
    {
        status = E_FAIL;
    }
    ForgetParseData();
    _Parsing = false;
    return status;
}

QELExpatParseSetup QELExpatSAXReader::MakeSetup() const
{
    QELExpatParseSetup setup;
    setup.Namespaces = _Namespaces;
    setup.NamespacePrefixes = _NamespacePrefixes;
    setup.NamespaceFastPath = _NamespaceFastPath;
    setup.BytePositions = _BytePositions;
    setup.ReadSize = _ReadSize;
    setup.ContentHandler = _ContentHandler;
    setup.LexicalHandler = _LexicalHandler;
    setup.ErrorHandler = _ErrorHandler;
    setup.Locator = _Locator;
    setup.Attributes = _Attributes;
    return setup;
}

HRESULT QELExpatSAXReader::BeginSteps(const QELISAXInputSource_var& source)
{
    if (source == nullptr)
        return E_POINTER;
    if (_Parsing)
        return E_FAIL;
    try
    {
        // The setup must be a member: the parse keeps a reference to it that has to stay valid
        // from step to step.
        _SteppedSetup = MakeSetup();
        _Stepped = std::make_unique<QELExpatParse>(_SteppedSetup, source, _Text);
    }
    catch (const std::bad_alloc&)
    {
        // Drops the references to the handlers that the unused setup may hold.
        _SteppedSetup = QELExpatParseSetup();
        return E_OUTOFMEMORY;
    }
    // Set only once the parse exists, so a failed start leaves the reader free for another.
    _Parsing = true;
    return S_OK;
}

HRESULT QELExpatSAXReader::Step(std::uint32_t callbacks, bool& finished)
{
    // The refusals below leave finished false: Step(0), or a call from inside a step, does not end
    // the parse under way.
    finished = false;
    if (callbacks == 0)
        return E_INVALIDARG;
    if (_Stepped == nullptr || _Stepping)
        return E_FAIL;
    // A handler may drop the last outside reference to the reader during the step.
    QELISAXXMLReader_var keepAlive(this);
    _Stepping = true;
    HRESULT status = E_OUTOFMEMORY;
    try
    {
        status = _Stepped->Step(callbacks, finished);
    }
    catch (const std::bad_alloc&)
    {
        status = E_OUTOFMEMORY;
    }
    catch (...)
    {
        // As for a whole parse: an exception from the caller's source.
        status = E_FAIL;
    }
    // Cleared before EndSteps, which does nothing while a step is marked as running.
    _Stepping = false;
    // Out of memory ends the parse too.
    finished = finished || QELFailed(status);
    if (finished)
        EndSteps();
    return status;
}

void QELExpatSAXReader::EndSteps() noexcept
{
    if (_Stepped == nullptr || _Stepping)
        return;
    // The parse goes before its setup is overwritten, since it refers to that setup until it is
    // destroyed.
    _Stepped.reset();
    _SteppedSetup = QELExpatParseSetup();
    ForgetParseData();
    _Parsing = false;
}

// Called as each parse ends, so the reader doesn't hold on to a document's attributes or an
// unusually large text buffer while idle.
void QELExpatSAXReader::ForgetParseData() noexcept
{
    _Attributes->Reset();
    _Text.Trim(kKeptTextCapacity);
}

QELMetaClass* QELExpatSAXReader::GetMetaObject() const
{
    static QELMetaClass* meta =
        fct_RetrieveMetaObject("QELExpatSAXReader", TypeOfClass_Implementation, QELISAXXMLReader::MetaObject(),
                               "QELnull", "QelPlatform", static_cast<long>(sizeof(QELExpatSAXReader)));
    return meta;
}
