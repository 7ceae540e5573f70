#include "EventCursor.h"
#include "GuardAllocations.h"
#include "QELISAXLexicalHandler.h"
#include "QELInlining.h"
#include "QELNamedInputSource.h"
#include "QELSAXXMLReaderOptions.h"
#include "QELXMLDiff.h"
#include "SAX2Handler.h"
#include "SAXCharactersEvent.h"
#include "SAXEndElementEvent.h"
#include "SAXEvent.h"
#include "SAXEventList.h"
#include "SAXStartElementEvent.h"

#include <cstdio>
#include <cstring>

namespace
{

// An event handed out by the cursor; deleted at the end of its scope only when
// the cursor made it for the caller.
struct CursorEvent
{
    SAXEvent* event = nullptr;
    unsigned char mustDelete = 0;

    CursorEvent() = default;
    CursorEvent(const CursorEvent&) = delete;
    CursorEvent& operator=(const CursorEvent&) = delete;
    ~CursorEvent()
    {
        if (mustDelete && event != nullptr)
            delete event;
    }
};

void PrintDifference(const QELUnicodeString& name1, const SAXEvent& event1, const QELUnicodeString& name2,
                     const SAXEvent& event2)
{
    // The text forms must outlive printf, which reads their narrow forms.
    const QELUnicodeString text1 = event1.ToString();
    const QELUnicodeString text2 = event2.ToString();
    std::printf("Files are different:\n%s(%d,%d) : %s\n%s(%d,%d) : %s\n", name1.CastToCharPtr(),
                static_cast<int>(event1.GetLine()), static_cast<int>(event1.GetColumn()), text1.CastToCharPtr(),
                name2.CastToCharPtr(), static_cast<int>(event2.GetLine()), static_cast<int>(event2.GetColumn()),
                text2.CastToCharPtr());
    // A host that dies right after the call still gets the whole report.
    std::fflush(stdout);
}

void PrintCountMismatch(const QELUnicodeString& longer, const QELUnicodeString& exhausted)
{
    std::printf("%s contains more XML nodes than %s", longer.CastToCharPtr(), exhausted.CastToCharPtr());
    std::fflush(stdout);
}

// A document's name, asked of its source on every step of the walk.
//
// Any source is given an empty name each time: it may read what it is given, or
// leave it unwritten. A source of the platform's own kind writes the same id each
// time and only looks at the name to keep an id it holds already; its name is kept
// from step to step, so that the question costs no string operation.
class DocumentName
{
public:
    explicit DocumentName(const QELISAXInputSource_var& source)
        : _Source(source), _Kept(QELIsNamedInputSource(source.Get()))
    {
    }

    // Asks the source (through the guarded access) for its system id; the status is
    // ignored, as a source that writes nothing names its document with an empty string.
    const QELUnicodeString& Ask()
    {
        if (!_Kept)
            _Name = QELUnicodeString();
        _Source->GetSystemId(_Name);
        return _Name;
    }
    // True when asking cannot run code other than the platform's.
    bool IsKept() const { return _Kept; }

private:
    const QELISAXInputSource_var& _Source;
    const bool _Kept;
    QELUnicodeString _Name;
};

// event1's IsEqual with event2; the kinds met on most steps are compared without a
// virtual call.
QEL_ALWAYS_INLINE HRESULT CompareEvents(const SAXEvent& event1, const SAXEvent& event2, QELXMLDiffOptions& options,
                             unsigned char& equal)
{
    const SAXEventType type = event1.GetType();
    switch (type)
    {
    case SAXStartElementEventType:
        equal = event2.GetType() == type && static_cast<const SAXStartElementEvent&>(event1).Matches(
                                                 static_cast<const SAXStartElementEvent&>(event2), options);
        return S_OK;
    case SAXEndElementEventType:
        equal = event2.GetType() == type && static_cast<const SAXEndElementEvent&>(event1).Matches(
                                                 static_cast<const SAXEndElementEvent&>(event2), options);
        return S_OK;
    case SAXCharactersEventType:
        equal = event2.GetType() == type && static_cast<const SAXCharactersEvent&>(event1).Matches(
                                                 static_cast<const SAXCharactersEvent&>(event2));
        return S_OK;
    default:
        return event1.IsEqual(&event2, options, equal);
    }
}

// One document's part of a step: what its cursor found and the event compared,
// which is the found entry itself or, for a run of text, the joined event made of
// it. A joined event is deleted with the side.
struct Side
{
    SAXEvent* found = nullptr;
    EventCursor::Run run;
    CursorEvent made;

    // The event to compare, once made; E_FAIL when a joined event cannot be allocated.
    HRESULT Make(const EventCursor& cursor)
    {
        if (made.event != nullptr || found == nullptr)
            return S_OK;
        if (run.End == 0)
        {
            made.event = found;
            return S_OK;
        }
        made.event = cursor.Join(run);
        if (made.event == nullptr)
            return E_FAIL;
        made.mustDelete = 1;
        return S_OK;
    }
};

// True when two sequences of pieces, each taken as one text, hold the same units.
bool SameUnits(EventCursor::Pieces pieces1, EventCursor::Pieces pieces2)
{
    const QELUCChar* units1 = nullptr;
    const QELUCChar* units2 = nullptr;
    int left1 = 0;
    int left2 = 0;
    for (;;)
    {
        while (left1 == 0 && pieces1.Take(units1, left1))
        {
        }
        while (left2 == 0 && pieces2.Take(units2, left2))
        {
        }
        if (left1 == 0 || left2 == 0)
            return left1 == 0 && left2 == 0;
        const int count = left1 < left2 ? left1 : left2;
        if (std::memcmp(units1, units2, std::size_t(count) * sizeof(QELUCChar)) != 0)
            return false;
        units1 += count;
        units2 += count;
        left1 -= count;
        left2 -= count;
    }
}

// The comparison loop over the two recorded lists.
//
// The cursors are those of _GetNextEvent, built once. Only a source that is not the
// platform's could change the options during the walk; with one of those, the
// cursors read them again at every step. With the platform's sources, which are
// asked for the names at no cost and run no other code, a run of text is compared
// piece by piece and joined only for a report.
class Walk
{
public:
    Walk(const SAXEventList& list1, const SAXEventList& list2, const QELISAXInputSource_var& source1,
         const QELISAXInputSource_var& source2, QELXMLDiffOptions& options)
        : _List1(list1), _List2(list2), _Document1(source1), _Document2(source2), _Options(options),
          _OptionsFixed(_Document1.IsKept() && _Document2.IsKept()), _Cursor1(list1, options),
          _Cursor2(list2, options)
    {
    }

    // Runs the loop until a report or the end of both lists; clears result when it
    // prints a report. Returns the status of the last step.
    HRESULT Run(unsigned char& result)
    {
        HRESULT status = S_OK;
        while (Step(result, status))
        {
        }
        return status;
    }

private:
    // One iteration; false when the loop ends.
    bool Step(unsigned char& result, HRESULT& status)
    {
        if (!_OptionsFixed)
        {
            _Cursor1 = EventCursor(_List1, _Options);
            _Cursor2 = EventCursor(_List2, _Options);
        }
        // A failing cursor ends the iteration, not the loop.
        Side side1;
        status = _Cursor1.Find(_Position1, side1.found, side1.run);
        if (QELFailed(status) || (!_OptionsFixed && QELFailed(status = side1.Make(_Cursor1))))
            return true;
        const int position2Before = _Position2;
        Side side2;
        status = _Cursor2.Find(_Position2, side2.found, side2.run);
        if (QELFailed(status) || (!_OptionsFixed && QELFailed(status = side2.Make(_Cursor2))))
            return true;
        return Compare(side1, side2, position2Before, result, status);
    }

    // Compares the pair of a step; prints and clears result at the first difference or
    // count mismatch. Returns whether the walk goes on.
    bool Compare(Side& side1, Side& side2, int position2Before, unsigned char& result, HRESULT& status)
    {
        const QELUnicodeString& name1 = _Document1.Ask();
        const QELUnicodeString& name2 = _Document2.Ask();
        if (side1.found == nullptr && side2.found == nullptr)
            return false;
        if (side1.found != nullptr && side2.found != nullptr && SameFound(side1, side2))
            return true;
        // A joined event that cannot be made fails its cursor's call, as in
        // _GetNextEvent: document 2 is then read again from where it stood.
        if (QELFailed(status = side1.Make(_Cursor1)))
        {
            _Position2 = position2Before;
            return true;
        }
        if (QELFailed(status = side2.Make(_Cursor2)))
            return true;
        const SAXEvent* event1 = side1.made.event;
        const SAXEvent* event2 = side2.made.event;
        if (event1 == nullptr || event2 == nullptr)
        {
            if (event1 == nullptr)
                PrintCountMismatch(name2, name1);
            else
                PrintCountMismatch(name1, name2);
            result = 0;
            return false;
        }
        unsigned char equal = 0;
        status = CompareEvents(*event1, *event2, _Options, equal);
        if (equal)
            return true;
        PrintDifference(name1, *event1, name2, *event2);
        result = 0;
        return false;
    }

    // IsEqual of the events that two sides stand for, without making the joined
    // events of runs.
    bool SameFound(const Side& side1, const Side& side2) const
    {
        if (side1.run.End == 0 && side2.run.End == 0)
        {
            unsigned char equal = 0;
            CompareEvents(*side1.found, *side2.found, _Options, equal);
            return equal != 0;
        }
        // A run stands for text, equal to text of the same units.
        if (side1.found->GetType() != SAXCharactersEventType || side2.found->GetType() != SAXCharactersEventType)
            return false;
        return SameUnits(
            EventCursor::Pieces(_Cursor1, static_cast<const SAXCharactersEvent&>(*side1.found), side1.run),
            EventCursor::Pieces(_Cursor2, static_cast<const SAXCharactersEvent&>(*side2.found), side2.run));
    }

    const SAXEventList& _List1;
    const SAXEventList& _List2;
    DocumentName _Document1;
    DocumentName _Document2;
    QELXMLDiffOptions& _Options;
    const bool _OptionsFixed;
    EventCursor _Cursor1;
    EventCursor _Cursor2;
    int _Position1 = 1;
    int _Position2 = 1;
};

} // namespace

HRESULT QELXMLDiff::RunWithSources(const QELISAXInputSource_var& source1, const QELISAXInputSource_var& source2,
                                   QELXMLDiffOptions& options, unsigned char& result)
{
    result = 1;
    return GuardAllocations([&]() -> HRESULT {
        // Declared in creation order, so they are released in reverse: reader 2, list 2,
        // reader 1, list 1, factory. Each reader goes before its list, since releasing a
        // reader destroys its handler, which deletes the events through the list.
        QELIXMLSAX2Factory_var factory;
        SAXEventList list1(0);
        QELISAXXMLReader_var reader1;
        SAXEventList list2(0);
        QELISAXXMLReader_var reader2;

        HRESULT status = CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX);
        if (QELFailed(status))
            return status;
        if (factory == nullptr || source1 == nullptr || source2 == nullptr)
            return E_FAIL;
        status = _CreateReader(options, factory, &list1, reader1);
        if (QELFailed(status) || reader1 == nullptr)
            return status;
        status = _CreateReader(options, factory, &list2, reader2);
        if (QELFailed(status) || reader2 == nullptr)
            return status;
        // One reader handed out twice would record both documents into list 2. Its handler
        // goes now, while list 2 lives: the factory may keep the reader beyond this call.
        if (reader1.Get() == reader2.Get())
        {
            reader2->SetContentHandler(nullptr);
            reader2->SetErrorHandler(nullptr);
            reader2->SetProperty(QELSAXXMLReaderOptions::LexicalHandlerProperty, nullptr);
            return E_FAIL;
        }
        status = reader1->Parse(source1);
        if (QELFailed(status))
            return status;
        status = reader2->Parse(source2);
        if (QELFailed(status))
            return status;

        return Walk(list1, list2, source1, source2, options).Run(result);
    });
}

HRESULT QELXMLDiff::_CreateReader(QELXMLDiffOptions& options, const QELIXMLSAX2Factory_var& factory, void* eventList,
                                  QELISAXXMLReader_var& reader)
{
    reader = nullptr;
    if (factory == nullptr)
        return E_FAIL;
    // Declared so that every path releases, in this order: the lexical handle, the
    // error handle, the handler's creation reference, the content handle, the reader.
    QELISAXXMLReader_var localReader;
    QELISAXContentHandler_var contentHandler;
    QELBaseUnknown_var creationReference;
    QELISAXErrorHandler_var errorHandler;
    QELISAXLexicalHandler_var lexicalHandler;

    if (QELFailed(factory->CreateReader(localReader)) || localReader == nullptr)
        return E_FAIL;
    SAX2Handler* handler = new SAX2Handler(&options, static_cast<SAXEventList*>(eventList));
    if (handler == nullptr)
        return E_FAIL;
    creationReference = QELBaseUnknown_var::Adopt(handler);

    contentHandler = handler;
    if (contentHandler == nullptr || QELFailed(localReader->SetContentHandler(contentHandler)))
        return E_FAIL;
    errorHandler = handler;
    if (errorHandler == nullptr || QELFailed(localReader->SetErrorHandler(errorHandler)))
        return E_FAIL;
    lexicalHandler = handler;
    if (lexicalHandler == nullptr ||
        QELFailed(localReader->SetProperty(QELSAXXMLReaderOptions::LexicalHandlerProperty, lexicalHandler)))
        return E_FAIL;
    if (QELFailed(localReader->SetFeature(QELSAXXMLReaderOptions::ValidationFeature, 0)) ||
        QELFailed(localReader->SetFeature(QELSAXXMLReaderOptions::NamespacesFeature, 1)) ||
        QELFailed(localReader->SetFeature(QELSAXXMLReaderOptions::NamespacePrefixFeature, 1)))
        return E_FAIL;
    reader = localReader;
    return S_OK;
}
