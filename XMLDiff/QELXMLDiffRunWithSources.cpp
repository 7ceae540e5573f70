#include "QELISAXLexicalHandler.h"
#include "QELSAXXMLReaderOptions.h"
#include "QELXMLDiff.h"
#include "SAX2Handler.h"
#include "SAXEvent.h"
#include "SAXEventList.h"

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

// Compares one pair of cursor events; prints and clears result at the first
// difference or count mismatch. Returns whether the walk goes on.
bool CompareStep(const SAXEvent* event1, const SAXEvent* event2, const QELISAXInputSource_var& source1,
                 const QELISAXInputSource_var& source2, QELXMLDiffOptions& options, unsigned char& result,
                 HRESULT& status)
{
    // A source that writes no system id leaves its name empty.
    QELUnicodeString name1;
    source1->GetSystemId(name1);
    QELUnicodeString name2;
    source2->GetSystemId(name2);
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
    status = event1->IsEqual(event2, options, equal);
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

    int position1 = 1;
    int position2 = 1;
    bool goOn = true;
    while (goOn)
    {
        CursorEvent event1;
        status = _GetNextEvent(&list1, options, position1, event1.event, event1.mustDelete);
        if (QELFailed(status))
            continue;
        CursorEvent event2;
        status = _GetNextEvent(&list2, options, position2, event2.event, event2.mustDelete);
        if (QELFailed(status))
            continue;
        goOn = CompareStep(event1.event, event2.event, source1, source2, options, result, status);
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
