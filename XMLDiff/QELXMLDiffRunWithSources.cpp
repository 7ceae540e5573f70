#include "GuardAllocations.h"
#include "QELPlatformExtensions.h"
#include "QELXMLDiff.h"
#include "SAXEventList.h"
#include "handler/RecordingReader.h"
#include "report/ClassicReport.h"
#include "sax/QELSAXXMLReaderOptions.h"
#include "walk/FastWalk.h"
#include "walk/SteppedWalk.h"

#include <cstdio>
#include <string>

namespace
{

// Prints the outcome of a walk in the classic report's words.
void PrintOutcome(const WalkOutcome& outcome, const QELUnicodeString& name1, const QELUnicodeString& name2)
{
    std::string report;
    switch (outcome.end)
    {
    case WalkOutcome::End::Same: return;
    case WalkOutcome::End::FirstLonger: report = ClassicCountReport(name1.ToUTF8(), name2.ToUTF8()); break;
    case WalkOutcome::End::SecondLonger: report = ClassicCountReport(name2.ToUTF8(), name1.ToUTF8()); break;
    case WalkOutcome::End::Different:
        report = ClassicDifferenceReport({name1.ToUTF8(), outcome.event1->GetLine(), outcome.event1->GetColumn(),
                                          outcome.event1->ToString().ToUTF8()},
                                         {name2.ToUTF8(), outcome.event2->GetLine(), outcome.event2->GetColumn(),
                                          outcome.event2->ToString().ToUTF8()});
        break;
    }
    std::fputs(report.c_str(), stdout);
    // A host that dies right after the call still gets the whole report.
    std::fflush(stdout);
}

// A platform source's system id: asking it runs no other code and gives the same id each time.
QELUnicodeString NameOf(const QELISAXInputSource_var& source)
{
    QELUnicodeString name;
    source->GetSystemId(name);
    return name;
}

// Walks the two lists to their first difference and prints it; clears result when it does.
HRESULT WalkAndReport(const SAXEventList& list1, const SAXEventList& list2, const QELISAXInputSource_var& source1,
                      const QELISAXInputSource_var& source2, QELXMLDiffOptions& options, unsigned char& result)
{
    WalkOutcome outcome;
    HRESULT status = S_OK;
    if (QELIsNamedInputSource(source1.Get()) && QELIsNamedInputSource(source2.Get()))
    {
        // Named sources run no code of a caller's: the options stay as they are for the walk.
        status = FastWalk(list1, list2, Relaxations::Of(options)).Run(outcome);
        if (outcome.end != WalkOutcome::End::Same)
            PrintOutcome(outcome, NameOf(source1), NameOf(source2));
    }
    else
    {
        SteppedWalk walk(list1, list2, source1, source2, options);
        status = walk.Run(outcome);
        PrintOutcome(outcome, walk.Name1(), walk.Name2());
    }
    if (outcome.end != WalkOutcome::End::Same)
        result = 0;
    return status;
}

} // namespace

HRESULT QELXMLDiff::RunWithSources(const QELISAXInputSource_var& source1, const QELISAXInputSource_var& source2,
                                   QELXMLDiffOptions& options, unsigned char& result)
{
    result = 1;
    return GuardAllocations(
        [&]() -> HRESULT
        {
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

            return WalkAndReport(list1, list2, source1, source2, options, result);
        });
}

HRESULT QELXMLDiff::_CreateReader(QELXMLDiffOptions& options, const QELIXMLSAX2Factory_var& factory, void* eventList,
                                  QELISAXXMLReader_var& reader)
{
    // The classic entry points report every failure of the set-up as E_FAIL.
    const HRESULT status =
        CreateRecordingReader(options, factory, static_cast<SAXEventList*>(eventList), nullptr, reader);
    return QELFailed(status) ? E_FAIL : status;
}
