#pragma once

#include "QELISAXInputSource.h"
#include "QELISAXXMLReader.h"
#include "QELIXMLSAX2Factory.h"
#include "QELStatus.h"
#include "QELUnicodeString.h"
#include "QELXMLDiffOptions.h"
#include "QELXMLToolsExport.h"

class SAXEvent;

// Compares two XML documents and prints the first place where they part.
//
// Each call parses both documents completely, then walks them side by side
// under the given options. It returns a status (negative: failure) and sets
// result to 1 when no difference was found, 0 when one was printed on
// standard output. The object holds no state: one instance serves any number
// of calls, from any thread.
class QEL_XMLTOOLS_API QELXMLDiff
{
public:
    QELXMLDiff();
    QELXMLDiff(const QELXMLDiff& other);
    QELXMLDiff& operator=(const QELXMLDiff& other);
    virtual ~QELXMLDiff();

    // Compares the files at path1 and path2; the report names them by these paths.
    HRESULT Run(const QELUnicodeString& path1, const QELUnicodeString& path2, QELXMLDiffOptions& options,
                unsigned char& result);
    // Compares two documents held as UTF-16 strings; the report names them "src1" and "src2".
    HRESULT RunWithMemoryBuffers(const QELUnicodeString& text1, const QELUnicodeString& text2,
                                 QELXMLDiffOptions& options, unsigned char& result);
    // Compares the documents of two input sources; the report names them by their system ids.
    // A source serves one call at a time: one that a call on another thread holds fails
    // this one with QEL_E_SAX_SOURCE_BUSY. One source may be given for both documents.
    HRESULT RunWithSources(const QELISAXInputSource_var& source1, const QELISAXInputSource_var& source2,
                           QELXMLDiffOptions& options, unsigned char& result);

private:
    // Lets the unit tests drive the private steps one by one.
    friend class QELXMLDiffTestAccess;

    static HRESULT _CreateReader(QELXMLDiffOptions& options, const QELIXMLSAX2Factory_var& factory, void* eventList,
                                 QELISAXXMLReader_var& reader);
    HRESULT _GetNextEvent(void* eventList, QELXMLDiffOptions& options, int& position, SAXEvent*& event,
                          unsigned char& mustDelete);
};
