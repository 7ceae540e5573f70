#pragma once

#include "QELPlatformExport.h"

#include <stdexcept>

// Base of the errors that the platform raises for misuse that no status can carry.
class QEL_PLATFORM_API QELRuntimeError : public std::runtime_error
{
public:
    // Makes an error with the given description.
    explicit QELRuntimeError(const char* what);
};

// Raised when code reaches through a null interface handle.
class QEL_PLATFORM_API QELNullVarError : public QELRuntimeError
{
public:
    // Makes an error naming the interface whose handle was null.
    explicit QELNullVarError(const char* interfaceName);
};

// Raised when a collection is read or written outside its 1-based positions.
class QEL_PLATFORM_API QELIndexError : public QELRuntimeError
{
public:
    // Makes an error naming the position and the collection's size.
    QELIndexError(int position, int size);
};

// Raises QELNullVarError for the named interface; never returns.
[[noreturn]] QEL_PLATFORM_API void ThrowErrorNullVar(const char* interfaceName);
