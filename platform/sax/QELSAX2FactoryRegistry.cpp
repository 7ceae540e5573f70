/*
 * Keeps the creators in a vector that is searched under one mutex. CreateQELIXMLSAX2Factory finds
 * a creator there and runs it, while QELRegisterSAX2Factory swaps entries.
 */
#include "sax/QELSAX2FactoryRegistry.h"

#include "sax/QELExpatSAX2Factory.h"

#include <algorithm>

QELSAX2FactoryRegistry::QELSAX2FactoryRegistry()
{
    _Creators.emplace_back(CLSID_XML4C_SAX, QELExpatSAX2Factory::Create);
}

QELSAX2FactoryRegistry& QELSAX2FactoryRegistry::Instance()
{
    // Built once even when threads race here, with the built-in creator registered before a caller
    // sees the table.
    static QELSAX2FactoryRegistry registry;
    return registry;
}

QELSAX2FactoryCreator QELSAX2FactoryRegistry::Find(const CLSID& clsid)
{
    std::lock_guard<std::mutex> lock(_Mutex);
    for (const auto& entry : _Creators)
        if (entry.first == clsid)
            return entry.second;
    return nullptr;
}

QELSAX2FactoryCreator QELSAX2FactoryRegistry::Replace(const CLSID& clsid, QELSAX2FactoryCreator creator)
{
    std::lock_guard<std::mutex> lock(_Mutex);
    auto found =
        std::find_if(_Creators.begin(), _Creators.end(), [&clsid](const auto& entry) { return entry.first == clsid; });
    QELSAX2FactoryCreator previous = found != _Creators.end() ? found->second : nullptr;
    // Erasing before appending keeps at most one entry per id, and a null creator then simply
    // removes it.
    if (found != _Creators.end())
        _Creators.erase(found);
    if (creator != nullptr)
        _Creators.emplace_back(clsid, creator);
    return previous;
}

HRESULT CreateQELIXMLSAX2Factory(QELIXMLSAX2Factory_var& factory, const CLSID& clsid)
{
    factory = nullptr;
    QELSAX2FactoryCreator creator = QELSAX2FactoryRegistry::Instance().Find(clsid);
    if (creator == nullptr)
        return REGDB_E_CLASSNOTREG;
    // Find has released the lock by now, so a creator may use the registry itself without a
    // deadlock.
    return creator(factory);
}

QELSAX2FactoryCreator QELRegisterSAX2Factory(const CLSID& clsid, QELSAX2FactoryCreator creator)
{
    return QELSAX2FactoryRegistry::Instance().Replace(clsid, creator);
}
