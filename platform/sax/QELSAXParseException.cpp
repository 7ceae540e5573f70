/*
 * Keeps its own copy of each detail, so the exception does not depend on the caller's variables.
 */
#include "sax/QELSAXParseException.h"

QELSAXParseException::QELSAXParseException(HRESULT status, const QELUnicodeString& message,
                                           const QELUnicodeString& systemId, std::int32_t line, std::int32_t column)
    : _Status(status), _Message(message), _SystemId(systemId), _Line(line), _Column(column)
{
}
