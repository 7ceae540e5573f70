#pragma once

#include "QELISAXInputSource.h"
#include "QELUnicodeString.h"

#include <cstddef>
#include <cstdint>

// An input source over a string: its bytes are the string's UTF-16 code units,
// little-endian, after a byte order mark (FF FE) unless the string starts with
// U+FEFF already. Its encoding is "UTF-16" until set otherwise.
class QELBufferInputSource : public QELISAXInputSource
{
public:
    // Fills source with a new source over a copy of text, with a copy of systemId.
    static HRESULT Create(const QELUnicodeString& text, const QELUnicodeString& systemId,
                          QELISAXInputSource_var& source);

    // Overrides the encoding ("UTF-16" is the only one that fits the bytes).
    HRESULT SetEncoding(const QELUnicodeString& encoding) override;
    // "UTF-16" unless set otherwise.
    HRESULT GetEncoding(QELUnicodeString& encoding) override;
    // The system id given at creation.
    HRESULT GetSystemId(QELUnicodeString& systemId) override;
    // Starts again from the byte order mark.
    HRESULT Open(QELUnicodeString& reason) override;
    // Copies the next bytes.
    HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override;
    // The meta-class of QELBufferInputSource.
    QELMetaClass* GetMetaObject() const override;

private:
    QELBufferInputSource(const QELUnicodeString& text, const QELUnicodeString& systemId);

    QELUnicodeString _Text;
    QELUnicodeString _SystemId;
    QELUnicodeString _Encoding;
    std::size_t _MarkBytes;
    std::size_t _TotalBytes;
    std::size_t _Offset = 0;
};
