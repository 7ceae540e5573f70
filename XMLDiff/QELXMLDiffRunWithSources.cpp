#include "EventCursor.h"
#include "QELISAXLexicalHandler.h"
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
HRESULT CompareEvents(const SAXEvent& event1, const SAXEvent& event2, QELXMLDiffOptions& options,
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

// Compares one pair of cursor events; prints and clears result at the first
// difference or count mismatch. Returns whether the walk goes on.
bool CompareStep(const SAXEvent* event1, const SAXEvent* event2, DocumentName& document1, DocumentName& document2,
                 QELXMLDiffOptions& options, unsigned char& result, HRESULT& status)
{
    const QELUnicodeString& name1 = document1.Ask();
    const QELUnicodeString& name2 = document2.Ask();
    if (event1 == nullptr && event2 == nullptr)
        return false;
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
    status = CompareEvents(*event1, *event2, options, equal);
    if (equal)
        return true;
    PrintDifference(name1, *event1, name2, *event2);
    result = 0;
    return false;
}

} // namespace

HRESULT QELXMLDiff::RunWithSources(const QELISAXInputSource_var& source1, const QELISAXInputSource_var& source2,
                                   QELXMLDiffOptions& options, unsigned char& result)
{
    result = 1;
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
    status = reader1->Parse(source1);
    if (QELFailed(status))
        return status;
    status = reader2->Parse(source2);
    if (QELFailed(status))
        return status;

    // The cursors are those of _GetNextEvent, built once. Only a source that is not
    // the platform's could change the options during the walk; with one of those,
    // the cursors read them again at every step.
    DocumentName document1(source1);
    DocumentName document2(source2);
    const bool optionsFixed = document1.IsKept() && document2.IsKept();
    EventCursor cursor1(list1, options);
    EventCursor cursor2(list2, options);
    int position1 = 1;
    int position2 = 1;
    bool goOn = true;
    while (goOn)
    {
        if (!optionsFixed)
        {
            cursor1 = EventCursor(list1, options);
            cursor2 = EventCursor(list2, options);
        }
        CursorEvent event1;
        status = cursor1.Next(position1, event1.event, event1.mustDelete);
        if (QELFailed(status))
            continue;
        CursorEvent event2;
        status = cursor2.Next(position2, event2.event, event2.mustDelete);
        if (QELFailed(status))
            continue;
        goOn = CompareStep(event1.event, event2.event, document1, document2, options, result, status);
    }
    return status;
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
