#pragma once

#include "ByteOrigin.h"
#include "QELISAXInputSource.h"
#include "QELUnicodeString.h"

#include <cstdint>
#include <memory>

// An input source over bytes the tool reads itself (a stream it keeps, a file it opened);
// each Open starts again at the first byte. Several sources may share one origin.
class OriginInputSource : public QELISAXInputSource
{
public:
    // Fills source with a new source on origin, named systemId in reports.
    static HRESULT Create(const std::shared_ptr<ByteOrigin>& origin, const QELUnicodeString& systemId,
                          QELISAXInputSource_var& source);

    // Overrides the encoding the document declares.
    HRESULT SetEncoding(const QELUnicodeString& encoding) override;
    // The encoding set, or empty.
    HRESULT GetEncoding(QELUnicodeString& encoding) override;
    // The system id given at creation.
    HRESULT GetSystemId(QELUnicodeString& systemId) override;
    // Goes back to the first byte; QEL_E_SAX_CANNOT_READ with the system's reason when the origin cannot be read.
    HRESULT Open(QELUnicodeString& reason) override;
    // Reads the next bytes; QEL_E_SAX_CANNOT_READ with the origin's reason on failure.
    HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override;
    // The meta-class of OriginInputSource.
    QELMetaClass* GetMetaObject() const override;

private:
    OriginInputSource(const std::shared_ptr<ByteOrigin>& origin, const QELUnicodeString& systemId) noexcept;

    std::shared_ptr<ByteOrigin> _Origin;
    QELUnicodeString _SystemId;
    QELUnicodeString _Encoding;
    std::uint64_t _Position = 0;
};
