#pragma once

#include "sax/QELExpatAttributes.h"
#include "sax/QELExpatLocator.h"
#include "sax/QELExpatParseSetup.h"
#include "sax/QELISAXLexicalHandler.h"
#include "sax/QELISAXSteppedReader.h"
#include "sax/QELTextBuffer.h"

#include <cstdint>
#include <memory>
#include <string>

class QELExpatParse;

// The SAX2 reader built on libexpat. It keeps its handlers and features between
// parses; each Parse, or each stepped parse, runs a fresh expat parser (QELExpatParse).
class QELExpatSAXReader : public QELISAXSteppedReader
{
public:
    // Fills reader with a new reader: namespaces on, prefixes off, validation off.
    static HRESULT Create(QELISAXXMLReader_var& reader);
    // An internal feature (default 1): 0 leaves namespaces to expat's namespace mode
    // from the start, as the reader's tests compare the two ways.
    static const char* const NamespaceFastPathFeature;

    // Holds handler for the next parses (null: callbacks are dropped).
    HRESULT SetContentHandler(const QELISAXContentHandler_var& handler) override;
    // Holds handler for the next parses; it receives FatalError before Parse fails.
    HRESULT SetErrorHandler(const QELISAXErrorHandler_var& handler) override;
    // LexicalHandlerProperty only: E_INVALIDARG when value offers no QELISAXLexicalHandler, null clears.
    HRESULT SetProperty(const QELUnicodeString& name, const QELBaseUnknown_var& value) override;
    // QEL_E_SAX_NOT_RECOGNIZED for unknown names, QEL_E_SAX_NOT_SUPPORTED for validation on.
    HRESULT SetFeature(const QELUnicodeString& name, unsigned char value) override;
    // The value of one of the three features.
    HRESULT GetFeature(const QELUnicodeString& name, unsigned char& value) override;
    // The bytes asked of the source per read; E_INVALIDARG below 1 or above 1 GiB.
    HRESULT SetReadSize(std::int32_t bytes) override;
    // Parses source with a fresh expat parser; E_FAIL when called from inside a parse.
    HRESULT Parse(const QELISAXInputSource_var& source) override;
    // A parse in steps, as QELISAXSteppedReader tells.
    HRESULT BeginSteps(const QELISAXInputSource_var& source) override;
    HRESULT Step(std::uint32_t callbacks, bool& finished) override;
    void EndSteps() noexcept override;
    // The meta-class of QELExpatSAXReader.
    QELMetaClass* GetMetaObject() const override;

private:
    QELExpatSAXReader() noexcept;
    ~QELExpatSAXReader() override;
    bool MakeHelpers();
    QELExpatParseSetup MakeSetup() const;
    // True while a stepped parse waits for its next step: its handlers may change then.
    bool BetweenSteps() const noexcept;
    void ForgetParseData() noexcept;

    QELISAXContentHandler_var _ContentHandler;
    QELISAXErrorHandler_var _ErrorHandler;
    QELISAXLexicalHandler_var _LexicalHandler;
    QELVar<QELExpatLocator> _Locator;
    QELVar<QELExpatAttributes> _Attributes;
    QELTextBuffer _Text;
    std::int32_t _ReadSize = 65536;
    bool _Namespaces = true;
    bool _NamespacePrefixes = false;
    bool _NamespaceFastPath = true;
    bool _BytePositions = false;
    bool _Parsing = false;
    // The stepped parse under way, with the setup it reads, and whether a step runs.
    QELExpatParseSetup _SteppedSetup;
    std::unique_ptr<QELExpatParse> _Stepped;
    bool _Stepping = false;
};
