#pragma once

#include "QELBaseUnknown.h"
#include "QELMetaClass.h"
#include "QELPlatformExport.h"
#include "QELStatus.h"

#include <atomic>
#include <cstdint>

// The book-keeping of adapters, which offer an interface on behalf of an
// implementation component. An adapter holds a counted reference on its
// implementation from construction to destruction, so the implementation outlives
// every adapter that serves it. The mode arguments are 1, the only mode there is.

// Makes a default implementation for adapters constructed without one.
using QELCreateDefaultImplementation = QELBaseUnknown* (*)();

// Binds a new adapter to implementation: fills *implementationSlot (taking a reference)
// and *linkSlot (the outer object, not counted). When implementation is null, the class-wide shared default is used, made by createDefault when still null.
// Returns the class-wide shared default, which the caller keeps for the next construction.
QEL_PLATFORM_API QELBaseUnknown* Tie_Construct(QELBaseUnknown* tie, QELMetaClass* tieMeta,
                                               QELBaseUnknown** implementationSlot, int mode,
                                               QELBaseUnknown* implementation, const CLSID& implementationClassId,
                                               ENUMTypeOfClass implementationKind, QELBaseUnknown* shared,
                                               QELCreateDefaultImplementation createDefault, QELBaseUnknown* outer,
                                               QELBaseUnknown** linkSlot);

// Adds a reference to the adapter; returns the new count.
QEL_PLATFORM_API std::uint32_t Tie_AddRef(QELBaseUnknown* implementation, ENUMTypeOfClass tieKind,
                                          std::atomic<std::int32_t>* refCount);

// Drops a reference; sets *destroy to 1 when it was the last one. Returns the new count.
QEL_PLATFORM_API std::uint32_t Tie_Release(std::int32_t* destroy, QELBaseUnknown** implementationSlot,
                                           QELBaseUnknown* link, ENUMTypeOfClass tieKind,
                                           std::atomic<std::int32_t>* refCount);

// Unbinds a dying adapter: releases its implementation and empties the slot.
QEL_PLATFORM_API void Tie_Destruct(QELBaseUnknown* tie, QELBaseUnknown** implementationSlot, ENUMTypeOfClass tieKind,
                                   std::int32_t refCount);

// Answers a query made on an adapter: the adapter's own interface (and only it) is the
// adapter itself; every other interface, QELBaseUnknown included, is the implementation's.
QEL_PLATFORM_API HRESULT Tie_Query(QELBaseUnknown* tie, QELBaseUnknown* implementation, QELBaseUnknown* link,
                                   QELMetaClass* tieMeta, int mode, const IID& iid, QELBaseUnknown** object);
