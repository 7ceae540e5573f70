#pragma once

#include "sax/QELNamedInputSource.h"
#include "string/QELUnicodeString.h"

#include <cstddef>
#include <cstdint>

// An input source over a string: its bytes are the string's UTF-16 code units,
// little-endian, after a byte order mark (FF FE) unless the string starts with
// U+FEFF already. Its encoding is "UTF-16" until set otherwise. It serves one parse
// at a time (see QELNamedInputSource).
class QELBufferInputSource : public QELNamedInputSource
{
public:
    // Fills source with a new source over a copy of text, with a copy of systemId.
    static HRESULT Create(const QELUnicodeString& text, const QELUnicodeString& systemId,
                          QELISAXInputSource_var& source);

    // Always: the string is held.
    bool Rewindable() const noexcept override { return true; }
    // Starts again from the byte order mark.
    bool Rewind() noexcept override
    {
        _Offset = 0;
        return true;
    }
    // The meta-class of QELBufferInputSource.
    QELMetaClass* GetMetaObject() const override;

private:
    // Starts again from the byte order mark.
    HRESULT OpenBytes(QELUnicodeString& reason) override;
    // Copies the next bytes.
    HRESULT ReadBytes(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override;

    QELBufferInputSource(const QELUnicodeString& text, const QELUnicodeString& systemId);

    QELUnicodeString _Text;
    std::size_t _MarkBytes;
    std::size_t _TotalBytes;
    std::size_t _Offset = 0;
};
