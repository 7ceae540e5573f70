#pragma once

#include "sax/QELIXMLSAX2Factory.h"

#include <mutex>
#include <utility>
#include <vector>

// The process-wide table from implementation class ids to factory creators, behind
// CreateQELIXMLSAX2Factory and QELRegisterSAX2Factory.
class QELSAX2FactoryRegistry
{
public:
    // The table, made on first use with CLSID_XML4C_SAX registered.
    static QELSAX2FactoryRegistry& Instance();

    // The creator registered for clsid, or null.
    QELSAX2FactoryCreator Find(const CLSID& clsid);
    // Registers creator for clsid (null removes it); returns the creator it replaced.
    QELSAX2FactoryCreator Replace(const CLSID& clsid, QELSAX2FactoryCreator creator);

private:
    QELSAX2FactoryRegistry();

    std::mutex _Mutex;
    std::vector<std::pair<CLSID, QELSAX2FactoryCreator>> _Creators;
};
