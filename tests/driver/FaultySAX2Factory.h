#pragma once

// A parser factory for tests that wraps the real one and misbehaves on request:
// it can fail or give a null handle, refuse a source or an encoding, make
// readers that refuse one feature or property or pass a null attributes handle,
// and hand out one reader twice. It also counts how often the reader opens each
// source, so tests can tell which documents were parsed.

#include "runtime/QELStatus.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELISAXXMLReader.h"
#include "sax/QELIXMLSAX2Factory.h"
#include "string/QELUnicodeString.h"

#include <string>

namespace faulty
{

// What the factory does wrong; the defaults do nothing wrong.
struct Faults
{
    // A negative status makes the factory's creation fail with it.
    HRESULT creationStatus = S_OK;
    // The creation succeeds but leaves the handle null.
    bool nullFactory = false;
    // Which source request of one factory (1 or 2) goes wrong; 0: none.
    int sourceFaultAt = 0;
    // Status of the faulty request; a success status yields a null handle.
    HRESULT sourceStatus = S_OK;
    // Which source's SetEncoding fails (1 or 2); 0: none.
    int encodingFaultAt = 0;
    // CreateReader fails.
    bool readerFails = false;
    // Feature or property name that the readers refuse; empty: none.
    std::string refusedName;
    // The second CreateReader hands out the reader of the first.
    bool sameReader = false;
    // Parse starts the document's root element with a null attributes handle.
    bool nullAttributes = false;
};

// How often the reader opened source 1 and source 2 (index 1 and 2).
inline int opens[3] = {0, 0, 0};
// Readers of the faulty factory that are still alive.
inline int liveReaders = 0;
inline Faults faults;

// Forwards to a real source, counting Open and failing SetEncoding on request.
class Source : public QELISAXInputSource
{
public:
    Source(const QELISAXInputSource_var& real, int index) : _Real(real), _Index(index) {}
    HRESULT SetEncoding(const QELUnicodeString& encoding) override
    {
        if (faults.encodingFaultAt == _Index)
            return E_INVALIDARG;
        return _Real->SetEncoding(encoding);
    }
    HRESULT GetEncoding(QELUnicodeString& encoding) override { return _Real->GetEncoding(encoding); }
    HRESULT GetSystemId(QELUnicodeString& systemId) override { return _Real->GetSystemId(systemId); }
    HRESULT Open(QELUnicodeString& reason) override
    {
        ++opens[_Index];
        return _Real->Open(reason);
    }
    HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override
    {
        return _Real->Read(buffer, capacity, bytesRead, reason);
    }

private:
    QELISAXInputSource_var _Real;
    int _Index;
};

// Forwards to a real reader, refusing the one name that the faults give.
class Reader : public QELISAXXMLReader
{
public:
    explicit Reader(const QELISAXXMLReader_var& real) : _Real(real) { ++liveReaders; }
    ~Reader() override { --liveReaders; }
    HRESULT SetContentHandler(const QELISAXContentHandler_var& handler) override
    {
        _Content = handler;
        return _Real->SetContentHandler(handler);
    }
    HRESULT SetErrorHandler(const QELISAXErrorHandler_var& handler) override { return _Real->SetErrorHandler(handler); }
    HRESULT SetProperty(const QELUnicodeString& name, const QELBaseUnknown_var& value) override
    {
        return IsRefused(name) ? QEL_E_SAX_NOT_SUPPORTED : _Real->SetProperty(name, value);
    }
    HRESULT SetFeature(const QELUnicodeString& name, unsigned char value) override
    {
        return IsRefused(name) ? QEL_E_SAX_NOT_SUPPORTED : _Real->SetFeature(name, value);
    }
    HRESULT GetFeature(const QELUnicodeString& name, unsigned char& value) override
    {
        return _Real->GetFeature(name, value);
    }
    HRESULT SetReadSize(std::int32_t bytes) override { return _Real->SetReadSize(bytes); }
    HRESULT Parse(const QELISAXInputSource_var& source) override
    {
        if (!faults.nullAttributes)
            return _Real->Parse(source);
        const HRESULT status = _Content->StartDocument();
        return QELFailed(status) ? status : _Content->StartElement("", "a", "a", QELISAXAttributes_var());
    }

private:
    static bool IsRefused(const QELUnicodeString& name)
    {
        return !faults.refusedName.empty() && name == QELUnicodeString(faults.refusedName.c_str());
    }
    QELISAXXMLReader_var _Real;
    QELISAXContentHandler_var _Content;
};

// Wraps a real factory; counts its own source requests.
class Factory : public QELIXMLSAX2Factory
{
public:
    explicit Factory(const QELIXMLSAX2Factory_var& real) : _Real(real) {}
    HRESULT CreateInputSource(const QELUnicodeString& path, const QELUnicodeString& systemId,
                              QELISAXInputSource_var& source) override
    {
        QELISAXInputSource_var real;
        const HRESULT status = _Real->CreateInputSource(path, systemId, real);
        return Hand(status, real, source);
    }
    HRESULT CreateInputSourceFromBuffer(const QELUnicodeString& text, const QELUnicodeString& systemId,
                                        QELISAXInputSource_var& source) override
    {
        QELISAXInputSource_var real;
        const HRESULT status = _Real->CreateInputSourceFromBuffer(text, systemId, real);
        return Hand(status, real, source);
    }
    HRESULT CreateReader(QELISAXXMLReader_var& reader) override
    {
        if (faults.readerFails)
            return E_OUTOFMEMORY;
        if (faults.sameReader && _Handed != nullptr)
        {
            reader = _Handed;
            return S_OK;
        }
        QELISAXXMLReader_var real;
        const HRESULT status = _Real->CreateReader(real);
        if (QELFailed(status))
            return status;
        reader = QELISAXXMLReader_var::Adopt(new Reader(real));
        if (faults.sameReader)
            _Handed = reader;
        return status;
    }

private:
    HRESULT Hand(HRESULT status, const QELISAXInputSource_var& real, QELISAXInputSource_var& source)
    {
        const int index = ++_Requests;
        if (faults.sourceFaultAt == index)
            return faults.sourceStatus;
        if (QELSucceeded(status))
            source = QELISAXInputSource_var::Adopt(new Source(real, index));
        return status;
    }
    QELIXMLSAX2Factory_var _Real;
    int _Requests = 0;
    QELISAXXMLReader_var _Handed;
};

// The creator that the platform registers for CLSID_XML4C_SAX.
inline QELSAX2FactoryCreator RealCreator()
{
    static const QELSAX2FactoryCreator real = []
    {
        QELSAX2FactoryCreator current = QELRegisterSAX2Factory(CLSID_XML4C_SAX, nullptr);
        QELRegisterSAX2Factory(CLSID_XML4C_SAX, current);
        return current;
    }();
    return real;
}

// A faulty factory around a new real one.
inline HRESULT CreateFactory(QELIXMLSAX2Factory_var& factory)
{
    if (QELFailed(faults.creationStatus))
        return faults.creationStatus;
    if (faults.nullFactory)
        return S_OK;
    QELIXMLSAX2Factory_var real;
    const HRESULT status = RealCreator()(real);
    if (QELFailed(status))
        return status;
    factory = QELIXMLSAX2Factory_var::Adopt(new Factory(real));
    return status;
}

// Installs the faulty factory for CLSID_XML4C_SAX for its lifetime, with fresh counts.
class Override
{
public:
    explicit Override(const Faults& wanted = Faults())
    {
        RealCreator();
        faults = wanted;
        opens[1] = opens[2] = 0;
        _Previous = QELRegisterSAX2Factory(CLSID_XML4C_SAX, &CreateFactory);
    }
    ~Override()
    {
        QELRegisterSAX2Factory(CLSID_XML4C_SAX, _Previous);
        faults = Faults();
    }
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

private:
    QELSAX2FactoryCreator _Previous;
};

} // namespace faulty
