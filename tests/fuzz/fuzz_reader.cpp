// Fuzz target: one document through the platform's SAX2 reader.
//
// Input layout: four header bytes, then the document.
//   byte 0  bit 0 namespaces feature, bit 1 namespace-prefixes feature,
//           bit 2 lexical handler set, bits 3-4 source kind (0-1 a byte
//           source of this file, 2 the factory's UTF-16 buffer source,
//           3 the factory's file source), bit 5 a callback fails, bit 6 the
//           byte source fails to read, bit 7 the byte source gives short reads
//   byte 1  read size: 1 + (value % 32), or 65536 from 0xF0 up
//   byte 2  which callback fails / where reading fails / short read length
//   byte 3  encoding named on the byte source (index into a table, or none)
//
// Every parse is made twice, with the chosen read size and with 65536, and
// both must give the same callbacks with the same arguments and positions;
// plain UTF-8 bytes are parsed once more as a UTF-16 string, to the same end.
// The callbacks are checked against the reader's contract: locator before
// StartDocument, balanced and matching elements, CDATA and DTD bounds, text
// delivered in maximal runs, attributes readable at every index (their views
// agreeing with the queries) and refused beyond, FatalError exactly when Parse fails, nothing after a failure, and no
// UTF-16 string with a NUL unit or an unpaired surrogate accepted. With namespaces on,
// the document is also read from the factory's sources (which the reader can rewind)
// with the reader's own namespace resolution and with expat's namespace mode from the
// start, callback failure included: the two must agree exactly, errors and all.

#include "fuzz/FuzzSupport.h"

#include "runtime/QELStatus.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXErrorHandler.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELISAXLexicalHandler.h"
#include "sax/QELISAXSteppedReader.h"
#include "sax/QELISAXXMLReader.h"
#include "sax/QELIXMLSAX2Factory.h"
#include "sax/QELSAXXMLReaderOptions.h"
#include "string/QELUnicodeString.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// The status a callback returns when the input asks it to fail.
constexpr HRESULT kInjectedCallbackFailure = QELFailure(0x8004FA11u);
// The status the byte source returns when the input asks reading to fail.
constexpr HRESULT kInjectedReadFailure = QELFailure(0x8004FA12u);
// The default read size of the reader.
constexpr std::int32_t kDefaultReadSize = 65536;

// Where the document's bytes come from.
enum class SourceKind
{
    Bytes,
    FactoryBuffer,
    FactoryFile
};

// The header decoded, and the document.
struct ReaderInput
{
    bool namespaces = false;
    bool namespacePrefixes = false;
    bool lexical = false;
    SourceKind kind = SourceKind::Bytes;
    bool failCallback = false;
    bool failRead = false;
    bool shortReads = false;
    std::int32_t readSize = kDefaultReadSize;
    unsigned selector = 0;
    const char* encoding = nullptr;
    // The reader's internal namespace-fast-path feature.
    bool fastPath = true;
    std::string document;
};

// The reader's internal feature that turns its own namespace resolution off.
const char* const kFastPathFeature = "urn:qelxmltools:reader:namespace-fast-path";

// The encodings the byte source may name, one of them unknown.
const char* const kEncodings[] = {"UTF-8",        "UTF-16", "ISO-8859-1",  "US-ASCII",
                                  "windows-1252", "KOI8-R", "ISO-8859-15", "no-such-encoding"};

// Splits the input into header and document; a short header counts as zeros.
ReaderInput DecodeInput(const std::uint8_t* data, std::size_t size)
{
    ReaderInput input;
    std::uint8_t header[4] = {0, 0, 0, 0xFF};
    std::memcpy(header, data, size < 4 ? size : 4);
    input.namespaces = (header[0] & 0x01) != 0;
    input.namespacePrefixes = (header[0] & 0x02) != 0;
    input.lexical = (header[0] & 0x04) != 0;
    unsigned kind = (header[0] >> 3) & 0x03;
    input.kind = kind < 2 ? SourceKind::Bytes : (kind == 2 ? SourceKind::FactoryBuffer : SourceKind::FactoryFile);
    input.failCallback = (header[0] & 0x20) != 0;
    input.failRead = input.kind == SourceKind::Bytes && (header[0] & 0x40) != 0;
    input.shortReads = (header[0] & 0x80) != 0;
    input.readSize = header[1] >= 0xF0 ? kDefaultReadSize : 1 + header[1] % 32;
    input.selector = header[2];
    if (input.kind == SourceKind::Bytes && header[3] < sizeof kEncodings / sizeof kEncodings[0])
        input.encoding = kEncodings[header[3]];
    if (size > 4)
        input.document = QelFuzzBytes(data + 4, size - 4);
    return input;
}

std::string Utf8(const QELUnicodeString& text) { return text.ToUTF8(); }

// What one parse delivered, shared by the three handlers of that parse.
struct ParseLog
{
    std::string text;   // one line per callback, positions included
    std::string errors; // one line per error callback
    std::vector<std::string> openElements;
    std::vector<std::string> openPrefixes;
    QELISAXLocator_var locator;
    int callbacks = 0;
    int failAt = -1;     // the callback that fails, or -1
    bool failed = false; // a callback returned the injected failure
    bool lexical = false;
    bool namespaces = false;
    bool namespacePrefixes = false;
    bool locatorSet = false;
    bool started = false;
    bool ended = false;
    bool inCData = false;
    bool inDtd = false;
    bool dtdSeen = false;
    bool rootSeen = false;
    bool lastWasText = false;
    int fatalErrors = 0;
    HRESULT fatalStatus = S_OK;

    // Counts a content or lexical callback and says whether it must fail.
    HRESULT Enter(const char* name)
    {
        QEL_FUZZ_CHECK(!failed, std::string(name) + " called after a callback failed");
        QEL_FUZZ_CHECK(fatalErrors == 0, std::string(name) + " called after FatalError");
        QEL_FUZZ_CHECK(!ended, std::string(name) + " called after EndDocument");
        text += name;
        AppendPosition();
        if (callbacks++ == failAt)
        {
            failed = true;
            return kInjectedCallbackFailure;
        }
        return S_OK;
    }

    void AppendPosition()
    {
        if (locator == nullptr)
            return;
        std::int32_t line = 0;
        std::int32_t column = 0;
        QEL_FUZZ_CHECK(QELSucceeded(locator->GetLineNumber(line)), "GetLineNumber failed");
        QEL_FUZZ_CHECK(QELSucceeded(locator->GetColumnNumber(column)), "GetColumnNumber failed");
        QEL_FUZZ_CHECK(line >= 1 && column >= 1,
                       "position not 1-based: " + std::to_string(line) + "," + std::to_string(column));
        text += "@" + std::to_string(line) + ":" + std::to_string(column);
    }

    void Arg(const QELUnicodeString& value) { text += " [" + Utf8(value) + "]"; }
    void EndLine() { text += "\n"; }

    // Checks that the callback comes inside the document.
    void RequireStarted(const char* name) { QEL_FUZZ_CHECK(started, std::string(name) + " before StartDocument"); }
    // Text between two other events comes as one run.
    void NoteBoundary() { lastWasText = false; }
};

void CheckName(const ParseLog& log, const QELUnicodeString& localName, const QELUnicodeString& qName, const char* what)
{
    if (!log.namespaces)
        return;
    const std::string local = Utf8(localName);
    const std::string qualified = Utf8(qName);
    QEL_FUZZ_CHECK(!local.empty() || (log.namespacePrefixes && qualified.rfind("xmlns", 0) == 0),
                   std::string(what) + " with an empty local name: " + qualified);
    QEL_FUZZ_CHECK(local.find(':') == std::string::npos, std::string(what) + " local name with a colon: " + local);
    const bool plain = qualified == local;
    const bool prefixed = qualified.size() > local.size() + 1 &&
                          qualified.compare(qualified.size() - local.size() - 1, std::string::npos, ":" + local) == 0;
    QEL_FUZZ_CHECK(plain || prefixed || (log.namespacePrefixes && qualified.rfind("xmlns", 0) == 0),
                   std::string(what) + " qualified name " + qualified + " does not end in its local name " + local);
}

// A list that offers views must show in them exactly what the four queries give.
void CheckView(const QELISAXAttributes_var& attributes, std::int32_t index, const QELUnicodeString& qName,
               const QELUnicodeString& localName, const QELUnicodeString& uri, const QELUnicodeString& value)
{
    QELSAXAttributeView view;
    const HRESULT status = attributes->GetView(index, view);
    if (status == E_NOTIMPL)
        return;
    QEL_FUZZ_CHECK(QELSucceeded(status), "GetView failed at index " + std::to_string(index));
    QEL_FUZZ_CHECK(view.QName != nullptr && view.LocalName != nullptr && view.URI != nullptr &&
                       (view.Value != nullptr || view.ValueLength == 0),
                   "GetView left a part out");
    QEL_FUZZ_CHECK(*view.QName == qName && *view.LocalName == localName && *view.URI == uri &&
                       QELUnicodeString(view.Value, view.ValueLength) == value,
                   "GetView disagrees with the four queries for " + Utf8(qName));
}

void RecordAttributes(ParseLog& log, const QELISAXAttributes_var& attributes)
{
    QEL_FUZZ_CHECK(attributes != nullptr, "StartElement without attributes");
    std::int32_t length = -1;
    QEL_FUZZ_CHECK(QELSucceeded(attributes->GetLength(length)) && length >= 0, "GetLength failed");
    std::vector<std::string> qNames;
    for (std::int32_t i = 0; i < length; ++i)
    {
        QELUnicodeString qName, localName, uri, value;
        QEL_FUZZ_CHECK(QELSucceeded(attributes->GetQName(i, qName)), "GetQName failed");
        QEL_FUZZ_CHECK(QELSucceeded(attributes->GetLocalName(i, localName)), "GetLocalName failed");
        QEL_FUZZ_CHECK(QELSucceeded(attributes->GetURI(i, uri)), "GetURI failed");
        QEL_FUZZ_CHECK(QELSucceeded(attributes->GetValue(i, value)), "GetValue failed");
        CheckView(attributes, i, qName, localName, uri, value);
        const std::string name = Utf8(qName);
        for (const std::string& earlier : qNames)
            QEL_FUZZ_CHECK(earlier != name, "attribute reported twice: " + name);
        qNames.push_back(name);
        if (!log.namespacePrefixes)
            QEL_FUZZ_CHECK(!log.namespaces || (name != "xmlns" && name.rfind("xmlns:", 0) != 0),
                           "namespace declaration reported without namespace-prefixes: " + name);
        CheckName(log, localName, qName, "attribute");
        log.text += " {" + Utf8(uri) + "|" + Utf8(localName) + "|" + name + "=" + Utf8(value) + "}";
    }
    QELUnicodeString ignored;
    for (std::int32_t outside : {length, length + 1, -1})
    {
        QEL_FUZZ_CHECK(QELFailed(attributes->GetQName(outside, ignored)), "GetQName accepted a bad index");
        QEL_FUZZ_CHECK(QELFailed(attributes->GetValue(outside, ignored)), "GetValue accepted a bad index");
        QEL_FUZZ_CHECK(QELFailed(attributes->GetURI(outside, ignored)), "GetURI accepted a bad index");
        QEL_FUZZ_CHECK(QELFailed(attributes->GetLocalName(outside, ignored)), "GetLocalName accepted a bad index");
        QELSAXAttributeView view;
        QEL_FUZZ_CHECK(QELFailed(attributes->GetView(outside, view)), "GetView accepted a bad index");
    }
}

// Records the content callbacks into a ParseLog.
class ContentRecorder : public QELISAXContentHandler
{
public:
    explicit ContentRecorder(ParseLog& log) : _Log(log) {}

    HRESULT StartDocument() override
    {
        QEL_FUZZ_CHECK(_Log.locatorSet, "StartDocument before SetDocumentLocator");
        QEL_FUZZ_CHECK(!_Log.started, "StartDocument twice");
        HRESULT status = _Log.Enter("StartDocument");
        _Log.started = true;
        _Log.EndLine();
        return status;
    }
    HRESULT EndDocument() override
    {
        _Log.RequireStarted("EndDocument");
        HRESULT status = _Log.Enter("EndDocument");
        QEL_FUZZ_CHECK(_Log.openElements.empty(), "EndDocument with open elements");
        QEL_FUZZ_CHECK(_Log.rootSeen, "EndDocument without a root element");
        QEL_FUZZ_CHECK(!_Log.inCData && !_Log.inDtd, "EndDocument inside CDATA or the DTD");
        _Log.ended = true;
        _Log.EndLine();
        return status;
    }
    HRESULT StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                         const QELISAXAttributes_var& attributes) override
    {
        _Log.RequireStarted("StartElement");
        HRESULT status = _Log.Enter("StartElement");
        QEL_FUZZ_CHECK(!_Log.inCData && !_Log.inDtd, "element inside CDATA or the DTD");
        QEL_FUZZ_CHECK(!_Log.openElements.empty() || !_Log.rootSeen, "a second root element");
        CheckName(_Log, localName, qName, "element");
        _Log.Arg(uri);
        _Log.Arg(localName);
        _Log.Arg(qName);
        RecordAttributes(_Log, attributes);
        _Log.EndLine();
        _Log.rootSeen = true;
        _Log.openElements.push_back(Utf8(uri) + "|" + Utf8(localName) + "|" + Utf8(qName));
        _Log.NoteBoundary();
        return status;
    }
    HRESULT EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                       const QELUnicodeString& qName) override
    {
        _Log.RequireStarted("EndElement");
        HRESULT status = _Log.Enter("EndElement");
        const std::string name = Utf8(uri) + "|" + Utf8(localName) + "|" + Utf8(qName);
        QEL_FUZZ_CHECK(!_Log.openElements.empty(), "EndElement without an open element: " + name);
        QEL_FUZZ_CHECK(_Log.openElements.back() == name, "EndElement " + name + " closes " + _Log.openElements.back());
        QEL_FUZZ_CHECK(!_Log.inCData, "EndElement inside CDATA");
        _Log.openElements.pop_back();
        _Log.text += " [" + name + "]";
        _Log.EndLine();
        _Log.NoteBoundary();
        return status;
    }
    HRESULT Characters(const QELUnicodeString& text) override
    {
        _Log.RequireStarted("Characters");
        HRESULT status = _Log.Enter("Characters");
        QEL_FUZZ_CHECK(!text.IsEmpty(), "empty Characters");
        QEL_FUZZ_CHECK(!_Log.openElements.empty(), "Characters outside the root element");
        if (_Log.lexical)
            QEL_FUZZ_CHECK(!_Log.lastWasText, "text split into two Characters calls");
        _Log.lastWasText = true;
        _Log.Arg(text);
        _Log.EndLine();
        return status;
    }
    HRESULT IgnorableWhiteSpace(const QELUnicodeString& text) override
    {
        HRESULT status = _Log.Enter("IgnorableWhiteSpace");
        _Log.Arg(text);
        _Log.EndLine();
        QEL_FUZZ_CHECK(false, "IgnorableWhiteSpace from a non-validating reader");
        return status;
    }
    HRESULT ProcessingInstruction(const QELUnicodeString& target, const QELUnicodeString& data) override
    {
        _Log.RequireStarted("ProcessingInstruction");
        HRESULT status = _Log.Enter("ProcessingInstruction");
        QEL_FUZZ_CHECK(!target.IsEmpty(), "processing instruction without a target");
        _Log.Arg(target);
        _Log.Arg(data);
        _Log.EndLine();
        _Log.NoteBoundary();
        return status;
    }
    HRESULT SetDocumentLocator(const QELISAXLocator_var& locator) override
    {
        QEL_FUZZ_CHECK(!_Log.started, "SetDocumentLocator after StartDocument");
        QEL_FUZZ_CHECK(locator != nullptr, "SetDocumentLocator with a null locator");
        HRESULT status = _Log.Enter("SetDocumentLocator");
        _Log.EndLine();
        _Log.locator = locator;
        _Log.locatorSet = true;
        return status;
    }
    HRESULT StartPrefixMapping(const QELUnicodeString& prefix, const QELUnicodeString& uri) override
    {
        _Log.RequireStarted("StartPrefixMapping");
        HRESULT status = _Log.Enter("StartPrefixMapping");
        _Log.Arg(prefix);
        _Log.Arg(uri);
        _Log.EndLine();
        _Log.openPrefixes.push_back(Utf8(prefix));
        return status;
    }
    HRESULT EndPrefixMapping(const QELUnicodeString& prefix) override
    {
        _Log.RequireStarted("EndPrefixMapping");
        HRESULT status = _Log.Enter("EndPrefixMapping");
        _Log.Arg(prefix);
        _Log.EndLine();
        bool found = false;
        for (auto it = _Log.openPrefixes.rbegin(); it != _Log.openPrefixes.rend() && !found; ++it)
        {
            if (*it == Utf8(prefix))
            {
                _Log.openPrefixes.erase(std::next(it).base());
                found = true;
            }
        }
        QEL_FUZZ_CHECK(found, "EndPrefixMapping of a prefix not in scope: " + Utf8(prefix));
        return status;
    }
    HRESULT SkippedEntity(const QELUnicodeString& name) override
    {
        _Log.RequireStarted("SkippedEntity");
        HRESULT status = _Log.Enter("SkippedEntity");
        QEL_FUZZ_CHECK(!name.IsEmpty(), "SkippedEntity without a name");
        _Log.Arg(name);
        _Log.EndLine();
        return status;
    }

private:
    ParseLog& _Log;
};

// Records the lexical callbacks into a ParseLog.
class LexicalRecorder : public QELISAXLexicalHandler
{
public:
    explicit LexicalRecorder(ParseLog& log) : _Log(log) {}

    HRESULT Comment(const QELUnicodeString& text) override
    {
        _Log.RequireStarted("Comment");
        HRESULT status = _Log.Enter("Comment");
        QEL_FUZZ_CHECK(!_Log.inCData, "Comment inside CDATA");
        QEL_FUZZ_CHECK(Utf8(text).find("--") == std::string::npos, "comment text holds \"--\"");
        _Log.Arg(text);
        _Log.EndLine();
        _Log.NoteBoundary();
        return status;
    }
    HRESULT EndCDATA() override
    {
        _Log.RequireStarted("EndCDATA");
        HRESULT status = _Log.Enter("EndCDATA");
        QEL_FUZZ_CHECK(_Log.inCData, "EndCDATA without StartCDATA");
        _Log.inCData = false;
        _Log.EndLine();
        _Log.NoteBoundary();
        return status;
    }
    HRESULT EndDTD() override
    {
        _Log.RequireStarted("EndDTD");
        HRESULT status = _Log.Enter("EndDTD");
        QEL_FUZZ_CHECK(_Log.inDtd, "EndDTD without StartDTD");
        _Log.inDtd = false;
        _Log.EndLine();
        return status;
    }
    HRESULT EndEntity(const QELUnicodeString& name) override
    {
        HRESULT status = _Log.Enter("EndEntity");
        _Log.Arg(name);
        _Log.EndLine();
        return status;
    }
    HRESULT StartCDATA() override
    {
        _Log.RequireStarted("StartCDATA");
        HRESULT status = _Log.Enter("StartCDATA");
        QEL_FUZZ_CHECK(!_Log.inCData, "nested StartCDATA");
        QEL_FUZZ_CHECK(!_Log.openElements.empty(), "CDATA outside the root element");
        _Log.inCData = true;
        _Log.EndLine();
        _Log.NoteBoundary();
        return status;
    }
    HRESULT StartDTD(const QELUnicodeString& name, const QELUnicodeString& publicId,
                     const QELUnicodeString& systemId) override
    {
        _Log.RequireStarted("StartDTD");
        HRESULT status = _Log.Enter("StartDTD");
        QEL_FUZZ_CHECK(!_Log.dtdSeen, "a second StartDTD");
        QEL_FUZZ_CHECK(!_Log.rootSeen, "StartDTD after the root element");
        _Log.dtdSeen = true;
        _Log.inDtd = true;
        _Log.Arg(name);
        _Log.Arg(publicId);
        _Log.Arg(systemId);
        _Log.EndLine();
        return status;
    }
    HRESULT StartEntity(const QELUnicodeString& name) override
    {
        HRESULT status = _Log.Enter("StartEntity");
        _Log.Arg(name);
        _Log.EndLine();
        return status;
    }

private:
    ParseLog& _Log;
};

// Records the error callbacks into a ParseLog.
class ErrorRecorder : public QELISAXErrorHandler
{
public:
    ErrorRecorder(ParseLog& log, const QELUnicodeString& systemId) : _Log(log), _SystemId(systemId) {}

    HRESULT Error(const QELSAXParseException& exception) override { return Note("Error", exception); }
    HRESULT FatalError(const QELSAXParseException& exception) override
    {
        QEL_FUZZ_CHECK(QELFailed(exception.GetStatus()), "FatalError with a success status");
        QEL_FUZZ_CHECK(_Log.fatalErrors == 0, "FatalError twice");
        ++_Log.fatalErrors;
        _Log.fatalStatus = exception.GetStatus();
        return Note("FatalError", exception);
    }
    HRESULT Warning(const QELSAXParseException& exception) override { return Note("Warning", exception); }

private:
    HRESULT Note(const char* name, const QELSAXParseException& exception)
    {
        QEL_FUZZ_CHECK(exception.GetSystemId() == _SystemId,
                       std::string(name) + " names system id " + Utf8(exception.GetSystemId()));
        QEL_FUZZ_CHECK(exception.GetLineNumber() >= 0 && exception.GetColumnNumber() >= 0,
                       std::string(name) + " at a negative position");
        _Log.errors += std::string(name) + " " + std::to_string(exception.GetStatus()) + "@" +
                       std::to_string(exception.GetLineNumber()) + ":" + std::to_string(exception.GetColumnNumber()) +
                       " [" + Utf8(exception.GetMessage()) + "]\n";
        return S_OK;
    }

    ParseLog& _Log;
    QELUnicodeString _SystemId;
};

// An input source over bytes held in memory, with optional short reads and
// an optional failure at a given offset (0: Open fails).
class ByteSource : public QELISAXInputSource
{
public:
    ByteSource(std::string bytes, std::int32_t shortRead, std::int64_t failAt)
        : _Bytes(std::move(bytes)), _ShortRead(shortRead), _FailAt(failAt)
    {
    }

    HRESULT SetEncoding(const QELUnicodeString& encoding) override
    {
        _Encoding = encoding;
        return S_OK;
    }
    HRESULT GetEncoding(QELUnicodeString& encoding) override
    {
        encoding = _Encoding;
        return S_OK;
    }
    HRESULT GetSystemId(QELUnicodeString& systemId) override
    {
        systemId = "bytes";
        return S_OK;
    }
    HRESULT Open(QELUnicodeString& reason) override
    {
        _Offset = 0;
        _Opened = true;
        if (_FailAt == 0)
        {
            reason = "injected open failure";
            return kInjectedReadFailure;
        }
        return S_OK;
    }
    HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override
    {
        QEL_FUZZ_CHECK(_Opened, "Read before Open");
        QEL_FUZZ_CHECK(buffer != nullptr && capacity >= 1, "Read with no room");
        bytesRead = 0;
        if (_FailAt > 0 && static_cast<std::int64_t>(_Offset) >= _FailAt)
        {
            reason = "injected read failure";
            return kInjectedReadFailure;
        }
        std::size_t count = _Bytes.size() - _Offset;
        count = std::min<std::size_t>(count, static_cast<std::size_t>(capacity));
        if (_ShortRead > 0)
            count = std::min<std::size_t>(count, static_cast<std::size_t>(_ShortRead));
        if (_FailAt > 0)
            count = std::min<std::size_t>(count, static_cast<std::size_t>(_FailAt) - _Offset);
        std::memcpy(buffer, _Bytes.data() + _Offset, count);
        _Offset += count;
        bytesRead = static_cast<std::int32_t>(count);
        return S_OK;
    }

private:
    std::string _Bytes;
    std::int32_t _ShortRead;
    std::int64_t _FailAt;
    std::size_t _Offset = 0;
    bool _Opened = false;
    QELUnicodeString _Encoding;
};

QELIXMLSAX2Factory_var& Factory()
{
    static QELIXMLSAX2Factory_var factory;
    if (factory == nullptr)
        QEL_FUZZ_CHECK(QELSucceeded(CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX)) && factory != nullptr,
                       "no parser factory");
    return factory;
}

QELUnicodeString UnitsOf(const std::string& bytes)
{
    std::vector<QELUCChar> units(bytes.size() / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<QELUCChar>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                          static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    return QELUnicodeString(units.data(), units.size());
}

// The source of one parse; the variant parse gets the input's short reads and read fault.
QELISAXInputSource_var MakeSource(const ReaderInput& input, bool variant)
{
    QELISAXInputSource_var source;
    switch (input.kind)
    {
    case SourceKind::Bytes:
    {
        std::int32_t shortRead = variant && input.shortReads ? 1 + static_cast<std::int32_t>(input.selector % 8) : 0;
        std::int64_t failAt = -1;
        if (variant && input.failRead)
            failAt = static_cast<std::int64_t>(input.document.size() * input.selector / 256);
        source = QELISAXInputSource_var::Adopt(new ByteSource(input.document, shortRead, failAt));
        QEL_FUZZ_CHECK(source != nullptr, "no memory for the byte source");
        if (input.encoding != nullptr)
            QEL_FUZZ_CHECK(QELSucceeded(source->SetEncoding(input.encoding)), "SetEncoding failed");
        break;
    }
    case SourceKind::FactoryBuffer:
        QEL_FUZZ_CHECK(
            QELSucceeded(Factory()->CreateInputSourceFromBuffer(UnitsOf(input.document), "buffer", source)) &&
                source != nullptr,
            "CreateInputSourceFromBuffer failed");
        QEL_FUZZ_CHECK(QELSucceeded(source->SetEncoding("UTF-16")), "SetEncoding(\"UTF-16\") failed");
        break;
    case SourceKind::FactoryFile:
    {
        const std::string path = QelFuzzTempDir() + "/reader-input.xml";
        QelFuzzWriteFile(path, input.document);
        QEL_FUZZ_CHECK(QELSucceeded(Factory()->CreateInputSource(path.c_str(), path.c_str(), source)) &&
                           source != nullptr,
                       "CreateInputSource failed");
        break;
    }
    }
    return source;
}

struct ParseOutcome
{
    HRESULT status = S_OK;
    std::string log;
    std::string errors;
};

std::string Describe(const std::string& what, const ParseOutcome& outcome)
{
    return "--- " + what + ", status " + std::to_string(outcome.status) + ":\n" + outcome.log + outcome.errors;
}

// True when two parses of one document agree. A successful parse must match callback
// for callback. Where expat finds an error depends on where its input was cut, so two
// failing parses need only share the status, and the callbacks of one must begin the
// other's.
bool SameParse(const ParseOutcome& one, const ParseOutcome& other)
{
    if (one.status != other.status)
        return false;
    if (QELSucceeded(one.status))
        return one.log == other.log;
    const std::string& shorter = one.log.size() < other.log.size() ? one.log : other.log;
    const std::string& longer = one.log.size() < other.log.size() ? other.log : one.log;
    return longer.compare(0, shorter.size(), shorter) == 0;
}

// Parses the input once and checks the callbacks; the variant parse is the one with
// the input's faults and short reads, the other is the plain reference parse. With
// stepBatch set, the parse is made in steps of stepBatch callbacks and then one more.
ParseOutcome ParseOnce(const ReaderInput& input, std::int32_t readSize, bool variant, std::uint32_t stepBatch = 0)
{
    ParseLog log;
    log.lexical = input.lexical;
    log.namespaces = input.namespaces;
    log.namespacePrefixes = input.namespacePrefixes;
    if (variant && input.failCallback)
        log.failAt = static_cast<int>(input.selector);
    ParseOutcome outcome;
    {
        QELISAXInputSource_var source = MakeSource(input, variant);
        QELUnicodeString systemId;
        QEL_FUZZ_CHECK(QELSucceeded(source->GetSystemId(systemId)), "GetSystemId failed");

        QELISAXXMLReader_var reader;
        QEL_FUZZ_CHECK(QELSucceeded(Factory()->CreateReader(reader)) && reader != nullptr, "CreateReader failed");
        auto content = QELISAXContentHandler_var::Adopt(new ContentRecorder(log));
        auto errors = QELISAXErrorHandler_var::Adopt(new ErrorRecorder(log, systemId));
        QEL_FUZZ_CHECK(content != nullptr && errors != nullptr, "no memory for the handlers");
        QEL_FUZZ_CHECK(QELSucceeded(reader->SetContentHandler(content)), "SetContentHandler failed");
        QEL_FUZZ_CHECK(QELSucceeded(reader->SetErrorHandler(errors)), "SetErrorHandler failed");
        if (input.lexical)
        {
            auto lexical = QELISAXLexicalHandler_var::Adopt(new LexicalRecorder(log));
            QEL_FUZZ_CHECK(lexical != nullptr, "no memory for the lexical handler");
            QEL_FUZZ_CHECK(QELSucceeded(reader->SetProperty(QELSAXXMLReaderOptions::LexicalHandlerProperty,
                                                            QELBaseUnknown_var(lexical))),
                           "SetProperty(lexical-handler) failed");
        }
        QEL_FUZZ_CHECK(QELSucceeded(reader->SetFeature(QELSAXXMLReaderOptions::ValidationFeature, 0)),
                       "validation off refused");
        QEL_FUZZ_CHECK(
            QELSucceeded(reader->SetFeature(QELSAXXMLReaderOptions::NamespacesFeature, input.namespaces ? 1 : 0)),
            "namespaces feature refused");
        QEL_FUZZ_CHECK(QELSucceeded(reader->SetFeature(QELSAXXMLReaderOptions::NamespacePrefixFeature,
                                                       input.namespacePrefixes ? 1 : 0)),
                       "namespace-prefixes feature refused");
        QEL_FUZZ_CHECK(QELSucceeded(reader->SetReadSize(readSize)), "SetReadSize refused");
        QEL_FUZZ_CHECK(QELSucceeded(reader->SetFeature(kFastPathFeature, input.fastPath ? 1 : 0)),
                       "namespace-fast-path feature refused");

        if (stepBatch == 0)
            outcome.status = reader->Parse(source);
        else
        {
            QELISAXSteppedReader_var stepped(reader.Get());
            QEL_FUZZ_CHECK(stepped != nullptr, "the reader makes no parse in steps");
            outcome.status = stepped->BeginSteps(source);
            bool finished = false;
            for (std::uint32_t batch = stepBatch; QELSucceeded(outcome.status) && !finished; batch = batch % 7 + 1)
                outcome.status = stepped->Step(batch, finished);
        }
        log.locator = nullptr;
    }
    // The reader, its handlers and the source are gone; only the log is left.
    if (log.failed)
    {
        QEL_FUZZ_CHECK(outcome.status == kInjectedCallbackFailure,
                       "a failing callback gave Parse status " + std::to_string(outcome.status));
    }
    else if (QELSucceeded(outcome.status))
    {
        QEL_FUZZ_CHECK(log.fatalErrors == 0, "Parse succeeded after FatalError");
        QEL_FUZZ_CHECK(log.ended, "Parse succeeded without EndDocument");
    }
    else
    {
        QEL_FUZZ_CHECK(!log.ended, "Parse failed after EndDocument");
        bool readFault = variant && input.failRead;
        QEL_FUZZ_CHECK(log.fatalErrors == 1 || readFault,
                       "Parse failed with status " + std::to_string(outcome.status) + " without FatalError");
        if (log.fatalErrors == 1)
            QEL_FUZZ_CHECK(log.fatalStatus == outcome.status, "FatalError status " + std::to_string(log.fatalStatus) +
                                                                  " but Parse status " +
                                                                  std::to_string(outcome.status));
    }
    outcome.log = log.text;
    outcome.errors = log.errors;
    return outcome;
}
// True when the bytes are plain UTF-8 that the reader must decode exactly as the same
// text given as a UTF-16 string: valid, no NUL byte (which would suggest UTF-16) and
// no encoding named on the source or declared.
bool ReadsAlikeAsString(const ReaderInput& input)
{
    const std::string& bytes = input.document;
    return input.kind == SourceKind::Bytes && input.encoding == nullptr && bytes.find('\0') == std::string::npos &&
           bytes.find("encoding") == std::string::npos &&
           QELUnicodeString(bytes.data(), bytes.size()).ToUTF8() == bytes;
}

// The UTF-16LE bytes of decoded UTF-8, as the buffer source kind reads them.
std::string Utf16BytesOf(const std::string& utf8)
{
    QELUnicodeString text(utf8.data(), utf8.size());
    std::string bytes;
    for (int i = 0; i < text.GetLengthInChar(); ++i)
    {
        QELUCChar unit = text.ConvertToUCChar()[i];
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The document from a factory source parsed with the reader's namespace resolution and
// with expat's namespace mode must give the same callbacks, errors and status.
void CompareNamespaceResolution(const ReaderInput& input)
{
    if (!input.namespaces)
        return;
    ReaderInput fast = input;
    if (fast.kind == SourceKind::Bytes)
    {
        fast.kind = SourceKind::FactoryFile;
        fast.encoding = nullptr;
        fast.failRead = false;
    }
    ReaderInput reference = fast;
    reference.fastPath = false;
    const ParseOutcome one = ParseOnce(fast, fast.readSize, true);
    const ParseOutcome other = ParseOnce(reference, reference.readSize, true);
    QEL_FUZZ_CHECK(one.status == other.status && one.log == other.log && one.errors == other.errors,
                   "the reader's namespace resolution parsed otherwise than namespace mode:\n" +
                       Describe("fast path", one) + Describe("namespace mode", other));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzTempDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ReaderInput input = DecodeInput(data, size);
    CompareNamespaceResolution(input);
    const ParseOutcome chosen = ParseOnce(input, input.readSize, true);
    // Any pattern of stops gives the very same parse.
    const ParseOutcome stepped = ParseOnce(input, input.readSize, true, 1 + input.selector % 7);
    QEL_FUZZ_CHECK(stepped.status == chosen.status && stepped.log == chosen.log && stepped.errors == chosen.errors,
                   "a parse in steps parsed otherwise:\n" + Describe("in steps", stepped) + Describe("whole", chosen));
    if (input.kind == SourceKind::FactoryBuffer && QelFuzzHoldsForbiddenUnit(UnitsOf(input.document)))
        QEL_FUZZ_CHECK(QELFailed(chosen.status), "a NUL unit or an unpaired surrogate was accepted:\n" + chosen.log);
    if (input.failCallback || input.failRead)
        return 0;
    const bool plain = !input.shortReads && input.readSize == kDefaultReadSize;
    const ParseOutcome reference = plain ? chosen : ParseOnce(input, kDefaultReadSize, false);
    QEL_FUZZ_CHECK(SameParse(chosen, reference), std::string("the read size changed the parse:\n") +
                                                     Describe("read size " + std::to_string(input.readSize) +
                                                                  (input.shortReads ? ", short reads" : ""),
                                                              chosen) +
                                                     Describe("read size 65536", reference));
    if (ReadsAlikeAsString(input))
    {
        ReaderInput asString = input;
        asString.kind = SourceKind::FactoryBuffer;
        asString.document = Utf16BytesOf(input.document);
        const ParseOutcome fromString = ParseOnce(asString, kDefaultReadSize, false);
        QEL_FUZZ_CHECK(SameParse(fromString, reference), "the document as a UTF-16 string parsed otherwise:\n" +
                                                             Describe("as bytes", reference) +
                                                             Describe("as a string", fromString));
    }
    return 0;
}
