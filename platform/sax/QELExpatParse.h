#pragma once

#include "QELExpatCallbacks.h"
#include "QELExpatFeeder.h"
#include "QELExpatParseSetup.h"
#include "QELExpatParseState.h"
#include "QELISAXInputSource.h"
#include "QELNamedInputSource.h"
#include "QELTextBuffer.h"
#include "QELUnicodeString.h"

#include <expat.h>

#include <memory>
#include <string>

// One parse of one input source with a fresh expat parser. Where namespaces are on and
// the source can be read again, names are resolved on a plain parser (the fast path);
// at the first doubt the parse is made again in expat's namespace mode, skipping the
// handler calls already delivered.
class QELExpatParse
{
public:
    // A parse of source; text is the reader's reusable buffer for character data.
    QELExpatParse(const QELExpatParseSetup& setup, const QELISAXInputSource_var& source, QELTextBuffer& text);

    // One parse is one object.
    QELExpatParse(const QELExpatParse&) = delete;
    QELExpatParse& operator=(const QELExpatParse&) = delete;

    // Parses the source to its end: S_OK, the failing callback's status, or the
    // status that was handed to the error handler's FatalError.
    HRESULT Run();

private:
    // Frees an expat parser.
    struct ParserFree
    {
        void operator()(XML_Parser parser) const noexcept { XML_ParserFree(parser); }
    };

    HRESULT OpenSource();
    HRESULT ParseOpenSource();
    // Plans the reading from the first bytes and creates the parser.
    HRESULT Start(bool fast);
    HRESULT CreateParser(bool fast, const std::string& encoding);
    HRESULT Replay();
    HRESULT Feed();
    HRESULT ParserFailure();
    HRESULT EncodingFailure();

    const QELExpatParseSetup& _Setup;
    QELISAXInputSource_var _Source;
    QELUnicodeString _SystemId;
    // The source to read again for a replay; null off the fast path.
    QELNamedInputSource* _Rewindable = nullptr;
    QELExpatFeeder _Feeder;
    QELExpatCallbacks _Callbacks;
    QELExpatParseState& _State;
    std::unique_ptr<XML_ParserStruct, ParserFree> _Parser;
};
