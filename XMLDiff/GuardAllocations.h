#pragma once

#include "runtime/QELStatus.h"

#include <new>

// Runs body and returns its status, or E_OUTOFMEMORY when memory ran out anywhere below
// it, or E_FAIL for any other exception (one from a caller's component, the platform's
// null-handle error), so that callers of the entry points see every failure as a status.
template <typename Body>
HRESULT GuardAllocations(Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    catch (...)
    {
        return E_FAIL;
    }
}
