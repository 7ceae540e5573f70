#pragma once

#include "QELBaseUnknown.h"
#include "QELUnicodeString.h"
#include "QELVar.h"

#include <cstdint>

// Identifies QELISAXInputSource.
extern QEL_PLATFORM_API const IID IID_QELISAXInputSource;

// Where a document comes from: its system id, its encoding and its bytes.
// The reader calls Open at the start of every parse, then Read until it
// gives no more bytes, so one source can be parsed any number of times, one
// parse at a time: the platform's sources refuse a second Open while a parse
// holds them (QEL_E_SAX_SOURCE_BUSY).
class QEL_PLATFORM_API QELISAXInputSource : public QELBaseUnknown
{
public:
    // Names the encoding of the bytes, overriding what the document declares ("UTF-16", ...).
    virtual HRESULT SetEncoding(const QELUnicodeString& encoding) = 0;
    // The encoding set with SetEncoding, or empty.
    virtual HRESULT GetEncoding(QELUnicodeString& encoding) = 0;
    // The system id: the path for a file, the given id for a buffer.
    virtual HRESULT GetSystemId(QELUnicodeString& systemId) = 0;
    // Starts reading from the first byte; on failure fills reason (for example the system's).
    virtual HRESULT Open(QELUnicodeString& reason) = 0;
    // Reads up to capacity bytes; bytesRead 0 means the end. On failure fills reason.
    virtual HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) = 0;

    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        return AnswerQuery(iid, IID_QELISAXInputSource, object);
    }
    // The interface's meta-class.
    static QELMetaClass* MetaObject();
    // The interface id.
    static const IID& InterfaceId() noexcept { return IID_QELISAXInputSource; }
    // The interface name.
    static const char* InterfaceName() noexcept { return "QELISAXInputSource"; }
};

// A counted handle on an input source.
using QELISAXInputSource_var = QELVar<QELISAXInputSource>;
