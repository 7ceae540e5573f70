#include "QELNamedInputSource.h"

QELNamedInputSource::QELNamedInputSource(const QELUnicodeString& systemId, const QELUnicodeString& encoding) noexcept
    : _SystemId(systemId), _Encoding(encoding)
{
}

HRESULT QELNamedInputSource::SetEncoding(const QELUnicodeString& encoding)
{
    _Encoding = encoding;
    return S_OK;
}

HRESULT QELNamedInputSource::GetEncoding(QELUnicodeString& encoding)
{
    encoding = _Encoding;
    return S_OK;
}

HRESULT QELNamedInputSource::GetSystemId(QELUnicodeString& systemId)
{
    systemId = _SystemId;
    return S_OK;
}
