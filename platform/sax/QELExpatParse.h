#pragma once

#include "sax/QELExpatCallbacks.h"
#include "sax/QELExpatFeeder.h"
#include "sax/QELExpatParseSetup.h"
#include "sax/QELExpatParseState.h"
#include "sax/QELExpatParserPool.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELNamedInputSource.h"
#include "sax/QELTextBuffer.h"
#include "string/QELUnicodeString.h"

#include <expat.h>

#include <cstdint>
#include <memory>
#include <string>

// One parse of one input source with a new or reset expat parser, whole or in steps. Where
// namespaces are on and the source can be read again, names are resolved on a plain
// parser (the fast path); at the first doubt the parse is made again in expat's
// namespace mode, skipping the handler calls already delivered.
class QELExpatParse
{
public:
    // A parse of source; text is the reader's reusable buffer for character data.
    QELExpatParse(const QELExpatParseSetup& setup, const QELISAXInputSource_var& source, QELTextBuffer& text);
    // Tells the source that it will not be read again.
    ~QELExpatParse();

    // One parse is one object.
    QELExpatParse(const QELExpatParse&) = delete;
    QELExpatParse& operator=(const QELExpatParse&) = delete;

    // Parses the source to its end: S_OK, the failing callback's status, or the
    // status that was handed to the error handler's FatalError.
    HRESULT Run();
    // Parses on, a read at a time, from where the last step stopped until at least
    // callbacks more handler calls were made, or to the end. The reads are the ones of a
    // whole parse, so expat gives the very same callbacks and positions (inside an
    // internal entity, its positions would change if it were suspended half-way through a
    // read). finished tells that the parse is over: at its end, or on a failure, returned
    // as Run returns it.
    HRESULT Step(std::uint64_t callbacks, bool& finished);

private:
    // Where the parse stands between steps.
    enum class Phase
    {
        Opening,
        Reading,
        Finished
    };
    HRESULT Open();
    // Plans the reading from the first bytes and creates the parser.
    HRESULT Start(bool fast);
    HRESULT CreateParser(bool fast, const std::string& encoding);
    // Reads and parses one piece.
    HRESULT Advance();
    HRESULT AfterParse(XML_Status parsed);
    HRESULT Replay();
    HRESULT ParserFailure();
    HRESULT EncodingFailure();
    // Ends the rewinds and the claim of the source: the parse is over.
    void EndRewinds() noexcept;

    const QELExpatParseSetup& _Setup;
    QELISAXInputSource_var _Source;
    QELUnicodeString _SystemId;
    // The source to read again for a replay; null off the fast path.
    QELNamedInputSource* _Rewindable = nullptr;
    // The platform's source this parse has claimed, released when the parse ends.
    QELNamedInputSource* _Claimed = nullptr;
    QELExpatFeeder _Feeder;
    QELExpatCallbacks _Callbacks;
    QELExpatParseState& _State;
    // Taken from the thread's kept parsers, and given back to them once the parse ends.
    QELExpatParserPool::Lease _Parser;
    Phase _Phase = Phase::Opening;
    // The piece being parsed, and the callbacks before it, which size the next read.
    QELExpatFeeder::Piece _Piece;
    std::uint64_t _CallbacksBeforePiece = 0;
};
