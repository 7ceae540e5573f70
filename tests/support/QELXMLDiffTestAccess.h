#pragma once

#include "QELXMLDiff.h"

// Reaches the private steps of QELXMLDiff (it is their friend) so that tests
// can drive the cursor and the reader set-up one by one.
class QELXMLDiffTestAccess
{
public:
    // Runs the cursor of a fresh object on one list.
    static HRESULT GetNextEvent(void* eventList, QELXMLDiffOptions& options, int& position, SAXEvent*& event,
                                unsigned char& mustDelete)
    {
        QELXMLDiff diff;
        return diff._GetNextEvent(eventList, options, position, event, mustDelete);
    }

    // Builds one reader recording into eventList.
    static HRESULT CreateReader(QELXMLDiffOptions& options, const QELIXMLSAX2Factory_var& factory, void* eventList,
                                QELISAXXMLReader_var& reader)
    {
        return QELXMLDiff::_CreateReader(options, factory, eventList, reader);
    }
};
