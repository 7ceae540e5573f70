#pragma once

#include "runtime/QELVar.h"
#include "sax/QELISAXAttributes.h"
#include "sax/QELISAXContentHandler.h"
#include "sax/QELISAXErrorHandler.h"
#include "sax/QELISAXLexicalHandler.h"
#include "sax/QELISAXLocator.h"
#include "sax/QELSAXParseException.h"
#include "string/QELUnicodeString.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

// A test handler that logs every reader callback, with its arguments and the
// locator's position, as one line: "line:column Callback arguments...".
//
// It is a content handler that also answers queries for QELISAXLexicalHandler and
// QELISAXErrorHandler with parts that share its reference count and its log.
// Strings are quoted with \n, \r, \t, \", \\ and \xNN escapes; element and attribute
// names are written "{uri}local qName". FatalError lines carry the exception's own
// position, status and system id instead of the locator's position.
class RecordingSAXHandler : public QELISAXContentHandler
{
public:
    // A new handler, held by the returned handle.
    static QELVar<RecordingSAXHandler> Create()
    {
        // The constructor is private, so code outside the class can only get a handler on the
        // heap, where Release can end its life.
        return QELVar<RecordingSAXHandler>::Adopt(new RecordingSAXHandler());
    }

    // The callbacks seen so far, in order.
    const std::vector<std::string>& Log() const { return _Log; }
    // Forgets the callbacks seen so far.
    void ClearLog() { _Log.clear(); }
    // Makes the callback with this 0-based index (counting every callback) return status.
    void FailAt(std::size_t index, HRESULT status)
    {
        _FailIndex = index;
        _FailStatus = status;
    }
    // Makes the callback with this 0-based index throw std::bad_alloc once logged, as if memory ran out.
    void RunOutOfMemoryAt(std::size_t index) { _OutOfMemoryIndex = index; }
    // Leaves positions out of the log ("-" instead), for logs compared across documents.
    void RecordPositions(bool record) { _RecordPositions = record; }
    // Adds each callback's byte range in the source ("@begin-end") to its position.
    void RecordByteRanges(bool record) { _RecordByteRanges = record; }
    // The number of callbacks seen, logged or not.
    std::size_t CallbackCount() const { return _Calls; }
    // Stops logging (callbacks are still counted), for very large documents.
    void Mute(bool mute) { _Muted = mute; }

    // Quotes a string as the log writes it.
    static std::string Quote(const QELUnicodeString& text)
    {
        std::string out = "\"";
        // Bytes are taken as unsigned so that UTF-8 bytes from 0x80 up are not negative; as signed
        // values they would pass the c < 0x20 test and be escaped.
        for (unsigned char c : text.ToUTF8())
        {
            if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c == '\t')
                out += "\\t";
            else if (c == '"' || c == '\\')
                out.append(1, '\\').append(1, static_cast<char>(c));
            else if (c < 0x20)
            {
                // An escape such as \x1F takes four characters and the terminator, so eight bytes
                // are enough.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                out += escaped;
            }
            else
                out += static_cast<char>(c);
        }
        return out + "\"";
    }

    HRESULT StartDocument() override { return Record("StartDocument"); }
    HRESULT EndDocument() override { return Record("EndDocument"); }
    HRESULT StartElement(const QELUnicodeString& uri, const QELUnicodeString& localName, const QELUnicodeString& qName,
                         const QELISAXAttributes_var& attributes) override
    {
        std::string line = "StartElement " + Name(uri, localName, qName) + " [";
        // Starts at 0 because the status of GetLength is ignored: a list that fails without
        // setting the count is logged as "[]".
        std::int32_t count = 0;
        attributes->GetLength(count);
        for (std::int32_t i = 0; i < count; ++i)
        {
            // Declared inside the loop so that each query gets an empty string; FakeAttributes
            // fails a query that is handed a filled one.
            QELUnicodeString attributeQName, attributeLocal, attributeUri, value;
            attributes->GetQName(i, attributeQName);
            attributes->GetLocalName(i, attributeLocal);
            attributes->GetURI(i, attributeUri);
            attributes->GetValue(i, value);
            // Two attributes without a namespace come out as [{}a a="1", {}b b="2"], in the order
            // the list reports them.
            line += (i == 0 ? "" : ", ") + Name(attributeUri, attributeLocal, attributeQName) + "=" + Quote(value);
        }
        return Record(line + "]");
    }
    HRESULT EndElement(const QELUnicodeString& uri, const QELUnicodeString& localName,
                       const QELUnicodeString& qName) override
    {
        return Record("EndElement " + Name(uri, localName, qName));
    }
    HRESULT Characters(const QELUnicodeString& text) override { return Record("Characters " + Quote(text)); }
    HRESULT IgnorableWhiteSpace(const QELUnicodeString& text) override
    {
        return Record("IgnorableWhiteSpace " + Quote(text));
    }
    HRESULT ProcessingInstruction(const QELUnicodeString& target, const QELUnicodeString& data) override
    {
        return Record("ProcessingInstruction " + Quote(target) + " " + Quote(data));
    }
    HRESULT SetDocumentLocator(const QELISAXLocator_var& locator) override
    {
        // Stored before recording, so this callback's own line already shows the new locator's
        // position, or "?:?" when the locator is null.
        _Locator = locator;
        return Record(locator != nullptr ? "SetDocumentLocator" : "SetDocumentLocator null");
    }
    HRESULT StartPrefixMapping(const QELUnicodeString& prefix, const QELUnicodeString& uri) override
    {
        return Record("StartPrefixMapping " + Quote(prefix) + " " + Quote(uri));
    }
    HRESULT EndPrefixMapping(const QELUnicodeString& prefix) override
    {
        return Record("EndPrefixMapping " + Quote(prefix));
    }
    HRESULT SkippedEntity(const QELUnicodeString& name) override { return Record("SkippedEntity " + Quote(name)); }

    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        // A null object pointer skips both parts and goes to the base class, so Hand can write
        // through the pointer unchecked.
        if (object != nullptr && iid == IID_QELISAXLexicalHandler)
            return Hand(&_Lexical, object);
        if (object != nullptr && iid == IID_QELISAXErrorHandler)
            return Hand(&_Errors, object);
        return QELISAXContentHandler::QueryInterface(iid, object);
    }

private:
    // The lexical-handler part: records into the owner's log.
    class LexicalPart : public QELISAXLexicalHandler
    {
    public:
        explicit LexicalPart(RecordingSAXHandler& owner) : _Owner(owner) {}
        HRESULT Comment(const QELUnicodeString& text) override { return _Owner.Record("Comment " + Quote(text)); }
        HRESULT EndCDATA() override { return _Owner.Record("EndCDATA"); }
        HRESULT EndDTD() override { return _Owner.Record("EndDTD"); }
        HRESULT EndEntity(const QELUnicodeString& name) override { return _Owner.Record("EndEntity " + Quote(name)); }
        HRESULT StartCDATA() override { return _Owner.Record("StartCDATA"); }
        HRESULT StartDTD(const QELUnicodeString& name, const QELUnicodeString& publicId,
                         const QELUnicodeString& systemId) override
        {
            return _Owner.Record("StartDTD " + Quote(name) + " " + Quote(publicId) + " " + Quote(systemId));
        }
        HRESULT StartEntity(const QELUnicodeString& name) override
        {
            return _Owner.Record("StartEntity " + Quote(name));
        }
        // The part has no count of its own. Releasing the last reference through a part therefore
        // ends the whole handler, including the part itself.
        std::uint32_t AddRef() override { return _Owner.AddRef(); }
        std::uint32_t Release() override { return _Owner.Release(); }
        HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
        {
            return _Owner.QueryInterface(iid, object);
        }

    private:
        RecordingSAXHandler& _Owner;
    };

    // The error-handler part: records into the owner's log.
    class ErrorPart : public QELISAXErrorHandler
    {
    public:
        explicit ErrorPart(RecordingSAXHandler& owner) : _Owner(owner) {}
        HRESULT Error(const QELSAXParseException& exception) override { return _Owner.RecordError("Error", exception); }
        HRESULT FatalError(const QELSAXParseException& exception) override
        {
            return _Owner.RecordError("FatalError", exception);
        }
        HRESULT Warning(const QELSAXParseException& exception) override
        {
            return _Owner.RecordError("Warning", exception);
        }
        std::uint32_t AddRef() override { return _Owner.AddRef(); }
        std::uint32_t Release() override { return _Owner.Release(); }
        HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
        {
            return _Owner.QueryInterface(iid, object);
        }

    private:
        RecordingSAXHandler& _Owner;
    };

    // The parts receive *this before the handler is fully built, which works because their
    // constructors only store the reference.
    RecordingSAXHandler() : _Lexical(*this), _Errors(*this) {}

    HRESULT Hand(QELBaseUnknown* part, QELBaseUnknown** object)
    {
        // The reference is taken on behalf of the caller, who gives it back by calling Release on
        // the part, which forwards it to this same count.
        AddRef();
        *object = part;
        return S_OK;
    }

    static std::string Name(const QELUnicodeString& uri, const QELUnicodeString& localName,
                            const QELUnicodeString& qName)
    {
        // For uri "u", local name "a" and qualified name "p:a" this gives "{u}a p:a"; without a
        // namespace the braces stay, empty.
        return "{" + uri.ToUTF8() + "}" + localName.ToUTF8() + " " + qName.ToUTF8();
    }

    std::string Position() const
    {
        if (!_RecordPositions)
            return "-";
        if (_Locator == nullptr)
            return "?:?";
        std::int32_t line = 0;
        std::int32_t column = 0;
        _Locator->GetLineNumber(line);
        _Locator->GetColumnNumber(column);
        std::string position = std::to_string(line) + ":" + std::to_string(column);
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
        if (_RecordByteRanges && QELSucceeded(_Locator->GetByteRange(begin, end)))
            position += "@" + std::to_string(begin) + "-" + std::to_string(end);
        return position;
    }

    HRESULT Finish(std::string line)
    {
        // Takes the count before the increment, so the first callback has index 0. Muted callbacks
        // are counted too, which keeps the indexes of FailAt and RunOutOfMemoryAt the same with or
        // without logging.
        std::size_t index = _Calls++;
        if (!_Muted)
            _Log.push_back(std::move(line));
        // Comes after the logging, so the callback that throws or fails is the last line a test
        // sees if the parse stops there. When both indexes name the same callback, the exception
        // wins over the status.
        if (index == _OutOfMemoryIndex)
            throw std::bad_alloc();
        return index == _FailIndex ? _FailStatus : S_OK;
    }

    // The locator is asked during the callback itself, since its answer may change as the reader
    // moves on.
    HRESULT Record(const std::string& callback) { return Finish(Position() + " " + callback); }

    HRESULT RecordError(const char* kind, const QELSAXParseException& exception)
    {
        // "0x" with eight hex digits and the terminator needs 11 bytes. The cast to unsigned
        // matches %X, so S_OK prints as 0x00000000.
        char status[16];
        std::snprintf(status, sizeof status, "0x%08X", static_cast<unsigned>(exception.GetStatus()));
        // Error, FatalError and Warning share this path: the position comes from the exception, so
        // these lines need no locator.
        std::string position = _RecordPositions ? std::to_string(exception.GetLineNumber()) + ":" +
                                                      std::to_string(exception.GetColumnNumber())
                                                : "-";
        return Finish(position + " " + kind + " " + status + " " + Quote(exception.GetMessage()) + " " +
                      Quote(exception.GetSystemId()));
    }

    LexicalPart _Lexical;
    ErrorPart _Errors;
    QELISAXLocator_var _Locator;
    std::vector<std::string> _Log;
    std::size_t _Calls = 0;
    std::size_t _FailIndex = static_cast<std::size_t>(-1);
    std::size_t _OutOfMemoryIndex = static_cast<std::size_t>(-1);
    HRESULT _FailStatus = S_OK;
    bool _RecordPositions = true;
    bool _RecordByteRanges = false;
    bool _Muted = false;
};
