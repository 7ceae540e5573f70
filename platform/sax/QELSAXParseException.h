#pragma once

#include "QELPlatformExport.h"
#include "QELStatus.h"
#include "QELUnicodeString.h"

#include <cstdint>

// Describes why and where a parse went wrong; handed to the error handler.
class QEL_PLATFORM_API QELSAXParseException
{
public:
    // An exception with its reader status, message, system id, line and column.
    QELSAXParseException(HRESULT status, const QELUnicodeString& message, const QELUnicodeString& systemId,
                         std::int32_t line, std::int32_t column);

    // The status the parse ends with: QEL_E_SAX_CANNOT_READ, QEL_E_SAX_NOT_WELL_FORMED, ...
    HRESULT GetStatus() const noexcept { return _Status; }
    // The parser's message, for example "mismatched tag".
    const QELUnicodeString& GetMessage() const noexcept { return _Message; }
    // The system id of the input source being parsed.
    const QELUnicodeString& GetSystemId() const noexcept { return _SystemId; }
    // 1-based line of the error (0 when the input could not be read at all).
    std::int32_t GetLineNumber() const noexcept { return _Line; }
    // 1-based column of the error, in characters (0 when the input could not be read at all).
    std::int32_t GetColumnNumber() const noexcept { return _Column; }

private:
    HRESULT _Status;
    QELUnicodeString _Message;
    QELUnicodeString _SystemId;
    std::int32_t _Line;
    std::int32_t _Column;
};
