#pragma once

#include "QELBaseUnknown.h"
#include "QELISAXContentHandler.h"
#include "QELISAXErrorHandler.h"
#include "QELISAXInputSource.h"
#include "QELUnicodeString.h"
#include "QELVar.h"

#include <cstdint>

// Identifies QELISAXXMLReader.
extern QEL_PLATFORM_API const IID IID_QELISAXXMLReader;

// A SAX2 reader: parses one input source at a time and reports it to its handlers.
class QEL_PLATFORM_API QELISAXXMLReader : public QELBaseUnknown
{
public:
    // Sets the content handler; the reader holds it until it is destroyed or replaced.
    virtual HRESULT SetContentHandler(const QELISAXContentHandler_var& handler) = 0;
    // Sets the error handler; the reader holds it until it is destroyed or replaced.
    virtual HRESULT SetErrorHandler(const QELISAXErrorHandler_var& handler) = 0;
    // Sets a property (QELSAXXMLReaderOptions::LexicalHandlerProperty); unknown names fail.
    virtual HRESULT SetProperty(const QELUnicodeString& name, const QELBaseUnknown_var& value) = 0;
    // Sets a feature (QELSAXXMLReaderOptions); unknown names and validation on fail.
    virtual HRESULT SetFeature(const QELUnicodeString& name, unsigned char value) = 0;
    // Reads a feature's current value.
    virtual HRESULT GetFeature(const QELUnicodeString& name, unsigned char& value) = 0;
    // Sets how many bytes each read of the input asks for (at least 1; default 65536).
    virtual HRESULT SetReadSize(std::int32_t bytes) = 0;
    // Parses the source to its end; returns after the last callback. Negative when the
    // source cannot be read, is not well-formed, or a callback failed.
    virtual HRESULT Parse(const QELISAXInputSource_var& source) = 0;

    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        return AnswerQuery(iid, IID_QELISAXXMLReader, object);
    }
    // The interface's meta-class.
    static QELMetaClass* MetaObject();
    // The interface id.
    static const IID& InterfaceId() noexcept { return IID_QELISAXXMLReader; }
    // The interface name.
    static const char* InterfaceName() noexcept { return "QELISAXXMLReader"; }
};

// A counted handle on a reader.
using QELISAXXMLReader_var = QELVar<QELISAXXMLReader>;
