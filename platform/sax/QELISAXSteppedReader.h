#pragma once

#include "QELISAXInputSource.h"
#include "QELISAXXMLReader.h"

#include <cstdint>

// Identifies QELISAXSteppedReader.
extern QEL_PLATFORM_API const IID IID_QELISAXSteppedReader;

// A platform extension of the reader: a parse made in steps. Each step parses on from
// where the last one stopped and returns once a batch of handler calls has been made,
// so that a caller can parse two documents in alternation, or consume a document's
// events as they come, holding only a window of them. A step ends at the end of a read
// (SetReadSize): it makes at least its batch, and at most what one more read brings.
//
// The handlers receive exactly the calls a whole Parse of the same source makes, in
// the same order, with the same positions, the same runs of character data (a run
// still growing when a step ends goes on in the next) and the same failure: however
// the parse is cut into steps. The readers of CreateQELIXMLSAX2Factory offer it:
//
//     QELVar<QELISAXSteppedReader> stepped(reader.Get());   // null without the extension
//     HRESULT status = stepped->BeginSteps(source);
//     for (bool finished = false; QELSucceeded(status) && !finished;)
//         status = stepped->Step(256, finished);
//
// A handler call does not make a step of its own: a step made from a handler fails
// with E_FAIL, as does a Parse or BeginSteps while a stepped parse is under way.
// A content or lexical handler set between two steps (not from a handler) receives the
// calls from the next step on; with none, the rest is only read for its failure, which
// costs less than handing it on.
class QEL_PLATFORM_API QELISAXSteppedReader : public QELISAXXMLReader
{
public:
    // Starts a stepped parse of source, with the handlers, features and read size set
    // now (only the content and lexical handlers may change before a later step); no
    // handler is called before the first Step. E_POINTER for a null source,
    // E_FAIL while a parse is under way.
    virtual HRESULT BeginSteps(const QELISAXInputSource_var& source) = 0;
    // Parses on until at least callbacks more handler calls have been made, at the end of
    // the read that makes them, or until the document ends. S_OK with finished false: more to come; S_OK with finished true:
    // the parse is over and EndDocument made; a failure ends the parse and is what Parse
    // would have returned. E_INVALIDARG for callbacks 0, E_FAIL without a stepped parse.
    virtual HRESULT Step(std::uint32_t callbacks, bool& finished) = 0;
    // Abandons the stepped parse under way, if any, calling no handler; from a handler
    // during a step, it does nothing.
    virtual void EndSteps() noexcept = 0;

    HRESULT QueryInterface(const IID& iid, QELBaseUnknown** object) override
    {
        if (iid == IID_QELISAXSteppedReader)
            return AnswerQuery(iid, IID_QELISAXSteppedReader, object);
        return QELISAXXMLReader::QueryInterface(iid, object);
    }
    // The interface's meta-class.
    static QELMetaClass* MetaObject();
    // The interface id.
    static const IID& InterfaceId() noexcept { return IID_QELISAXSteppedReader; }
    // The interface name.
    static const char* InterfaceName() noexcept { return "QELISAXSteppedReader"; }
};

// A counted handle on a stepped reader.
using QELISAXSteppedReader_var = QELVar<QELISAXSteppedReader>;
