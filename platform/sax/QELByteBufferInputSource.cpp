/*
 * Serves a document that already lies in memory as an input source, without copying it. The
 * factory at the end checks its arguments, creates the source and hands it over in a counted
 * handle; reads then copy successive pieces. One offset is all that changes during a pass, so
 * opening and rewinding both just reset it.
 */
#include "sax/QELByteBufferInputSource.h"

#include "runtime/QELMetaClass.h"
#include "sax/QELNamedInputSource.h"

#include <algorithm>
#include <cstring>

namespace
{

// Reads bytes that its creator keeps alive; rewinding is free.
class ByteBufferInputSource final : public QELNamedInputSource
{
public:
    ByteBufferInputSource(const char* bytes, std::size_t size, const QELUnicodeString& systemId) noexcept
        : QELNamedInputSource(systemId, QELUnicodeString()), _Bytes(bytes), _Size(size)
    {
    }

    HRESULT OpenBytes(QELUnicodeString&) override
    {
        _Offset = 0;
        return S_OK;
    }
    bool Rewindable() const noexcept override { return true; }
    bool Rewind() noexcept override
    {
        _Offset = 0;
        return true;
    }
    // Reaching the end is not an error: the call succeeds with bytesRead 0. Ten bytes read with
    // capacity 4 arrive as 4, 4, 2 and then 0.
    HRESULT ReadBytes(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString&) override
    {
        bytesRead = 0;
        if (buffer == nullptr || capacity <= 0)
            return E_INVALIDARG;
        // The offset never passes the size, so the subtraction cannot wrap, and the minimum is at
        // most capacity, so it fits bytesRead.
        const std::size_t count = std::min(_Size - _Offset, static_cast<std::size_t>(capacity));
        std::memcpy(buffer, _Bytes + _Offset, count);
        _Offset += count;
        bytesRead = static_cast<std::int32_t>(count);
        return S_OK;
    }
    QELMetaClass* GetMetaObject() const override
    {
        static QELMetaClass* meta = fct_RetrieveMetaObject("QELByteBufferInputSource", TypeOfClass_Implementation,
                                                           QELISAXInputSource::MetaObject(), "QELnull", "QelPlatform",
                                                           static_cast<long>(sizeof(ByteBufferInputSource)));
        return meta;
    }

private:
    const char* _Bytes;
    std::size_t _Size;
    std::size_t _Offset = 0;
};

} // namespace

HRESULT QELCreateByteBufferInputSource(const char* bytes, std::size_t size, const QELUnicodeString& systemId,
                                       QELISAXInputSource_var& source)
{
    source = nullptr;
    if (bytes == nullptr && size != 0)
        return E_POINTER;
    ByteBufferInputSource* created = new ByteBufferInputSource(bytes, size, systemId);
    if (created == nullptr)
        return E_OUTOFMEMORY;
    // Adopt takes over the creation reference; assigning the raw pointer would query for a second
    // one and leave the first unreleased.
    source = QELISAXInputSource_var::Adopt(created);
    return S_OK;
}
