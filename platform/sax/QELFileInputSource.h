#pragma once

#include "QELISAXInputSource.h"
#include "QELUnicodeString.h"

#include <cstdint>

// An input source that reads a file in the chunks the reader asks for. The file is
// opened at Open, so a missing file is reported when a parse starts.
class QELFileInputSource : public QELISAXInputSource
{
public:
    // Fills source with a new source on path; systemId empty means the path itself.
    static HRESULT Create(const QELUnicodeString& path, const QELUnicodeString& systemId,
                          QELISAXInputSource_var& source);

    ~QELFileInputSource() override;

    HRESULT SetEncoding(const QELUnicodeString& encoding) override;
    HRESULT GetEncoding(QELUnicodeString& encoding) override;
    HRESULT GetSystemId(QELUnicodeString& systemId) override;
    HRESULT Open(QELUnicodeString& reason) override;
    HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override;
    QELMetaClass* GetMetaObject() const override;

private:
    QELFileInputSource(const QELUnicodeString& path, const QELUnicodeString& systemId) noexcept;
    void Close() noexcept;

    QELUnicodeString _Path;
    QELUnicodeString _SystemId;
    QELUnicodeString _Encoding;
    int _Descriptor = -1;
};
