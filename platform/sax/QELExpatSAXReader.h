#pragma once

#include "QELExpatAttributes.h"
#include "QELExpatLocator.h"
#include "QELISAXLexicalHandler.h"
#include "QELISAXXMLReader.h"

#include <cstdint>
#include <string>

// The SAX2 reader built on libexpat. It keeps its handlers and features between
// parses; each Parse runs a fresh expat parser (QELExpatParse).
class QELExpatSAXReader : public QELISAXXMLReader
{
public:
    // Fills reader with a new reader: namespaces on, prefixes off, validation off.
    static HRESULT Create(QELISAXXMLReader_var& reader);

    HRESULT SetContentHandler(const QELISAXContentHandler_var& handler) override;
    HRESULT SetErrorHandler(const QELISAXErrorHandler_var& handler) override;
    HRESULT SetProperty(const QELUnicodeString& name, const QELBaseUnknown_var& value) override;
    HRESULT SetFeature(const QELUnicodeString& name, unsigned char value) override;
    HRESULT GetFeature(const QELUnicodeString& name, unsigned char& value) override;
    HRESULT SetReadSize(std::int32_t bytes) override;
    HRESULT Parse(const QELISAXInputSource_var& source) override;
    QELMetaClass* GetMetaObject() const override;

private:
    QELExpatSAXReader() noexcept = default;
    bool MakeHelpers();
    void ForgetParseData() noexcept;

    QELISAXContentHandler_var _ContentHandler;
    QELISAXErrorHandler_var _ErrorHandler;
    QELISAXLexicalHandler_var _LexicalHandler;
    QELVar<QELExpatLocator> _Locator;
    QELVar<QELExpatAttributes> _Attributes;
    std::string _Text;
    std::int32_t _ReadSize = 65536;
    bool _Namespaces = true;
    bool _NamespacePrefixes = false;
    bool _Parsing = false;
};
