#pragma once

#include "QELBaseUnknown.h"
#include "QELGuid.h"
#include "QELPlatformExport.h"

class QELMetaClass;

// Makes an adapter that offers one interface on behalf of implementation;
// `outer` is the object the query came through (null when it is the implementation).
// Returns the adapter with one reference, or null when it cannot be made.
using QELCreateTieFunction = QELBaseUnknown* (*)(QELBaseUnknown* implementation, QELBaseUnknown* outer);

// Registers, while it is constructed, that components of one implementation class
// (or of a class derived from it) offer one interface through adapters made by a
// creation function. The registration lasts as long as the object: a library that
// registers through a static object takes its registration away when it is unloaded,
// so a lookup never reaches a creation function that is no longer mapped.
class QEL_PLATFORM_API QELFillDictionary
{
public:
    // Pairs implementationMeta's class with interfaceMeta's interface and the creation
    // function. `reserved` must be null; `mode` 1 means the adapter holds its implementation.
    QELFillDictionary(QELMetaClass* implementationMeta, QELMetaClass* interfaceMeta, QELCreateTieFunction create,
                      void* reserved, int mode);
    // Removes the registration made by this object.
    ~QELFillDictionary();

    // A registration belongs to one object, found by its address.
    QELFillDictionary(const QELFillDictionary&) = delete;
    QELFillDictionary& operator=(const QELFillDictionary&) = delete;
};

// Makes an adapter for iid on behalf of component, from the registration found for the
// component's class or its nearest registered ancestor. Returns null with none registered.
QEL_PLATFORM_API QELBaseUnknown* QELCreateRegisteredTie(QELBaseUnknown* component, const IID& iid);
