/*
 * Lets the XML reader pull its bytes from a ByteOrigin. Create is the way to make one, Open checks
 * the origin and rewinds, and each Read continues where the last one stopped. The position lives
 * here and not in the origin, so sources sharing an origin can stand at different bytes.
 */
#include "OriginInputSource.h"

#include "QELMetaClass.h"

#include <string>

OriginInputSource::OriginInputSource(const std::shared_ptr<ByteOrigin>& origin,
                                     const QELUnicodeString& systemId) noexcept
    : _Origin(origin), _SystemId(systemId)
{
}

HRESULT OriginInputSource::Create(const std::shared_ptr<ByteOrigin>& origin, const QELUnicodeString& systemId,
                                  QELISAXInputSource_var& source)
{
    // Cleared first, so a failure leaves the caller with a null source.
    source = nullptr;
    if (origin == nullptr)
        return E_INVALIDARG;
    OriginInputSource* created = new OriginInputSource(origin, systemId);
    if (created == nullptr)
        return E_OUTOFMEMORY;
    source = QELISAXInputSource_var::Adopt(created);
    return S_OK;
}

HRESULT OriginInputSource::SetEncoding(const QELUnicodeString& encoding)
{
    _Encoding = encoding;
    return S_OK;
}

HRESULT OriginInputSource::GetEncoding(QELUnicodeString& encoding)
{
    encoding = _Encoding;
    return S_OK;
}

HRESULT OriginInputSource::GetSystemId(QELUnicodeString& systemId)
{
    systemId = _SystemId;
    return S_OK;
}

HRESULT OriginInputSource::Open(QELUnicodeString& reason)
{
    _Position = 0;
    std::string why;
    if (_Origin->CanRead(why))
        return S_OK;
    reason = QELUnicodeString(why.c_str());
    return QEL_E_SAX_CANNOT_READ;
}

HRESULT OriginInputSource::Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead,
                                QELUnicodeString& reason)
{
    // Set before the argument check, so every failing path reports 0 bytes.
    bytesRead = 0;
    if (buffer == nullptr || capacity <= 0)
        return E_INVALIDARG;
    std::size_t got = 0;
    std::string why;
    if (!_Origin->ReadAt(_Position, static_cast<char*>(buffer), static_cast<std::size_t>(capacity), got, why))
    {
        reason = QELUnicodeString(why.c_str());
        return QEL_E_SAX_CANNOT_READ;
    }
    // Advances only after success: at 4096, a read that gets 1000 bytes makes the next one start
    // at 5096, while a failed read leaves the position alone.
    _Position += got;
    bytesRead = static_cast<std::int32_t>(got);
    return S_OK;
}

QELMetaClass* OriginInputSource::GetMetaObject() const
{
    // Retrieved on the first call and shared by all instances afterwards.
    static QELMetaClass* meta =
        fct_RetrieveMetaObject("OriginInputSource", TypeOfClass_Implementation, QELISAXInputSource::MetaObject(),
                               "QELnull", "qelxmldiff", static_cast<long>(sizeof(OriginInputSource)));
    return meta;
}
