/*
 * Composes the message text of the platform's errors and passes it to std::runtime_error, which
 * keeps its own copy.
 */
#include "runtime/QELErrors.h"

#include <string>

QELRuntimeError::QELRuntimeError(const char* what) : std::runtime_error(what) {}

QELNullVarError::QELNullVarError(const char* interfaceName)
    : QELRuntimeError(("null interface handle: " + std::string(interfaceName)).c_str())
{
}

// Position 5 in a collection of 3 reads "position 5 outside 1..3".
QELIndexError::QELIndexError(int position, int size)
    : QELRuntimeError(("position " + std::to_string(position) + " outside 1.." + std::to_string(size)).c_str())
{
}

void ThrowErrorNullVar(const char* interfaceName) { throw QELNullVarError(interfaceName); }
