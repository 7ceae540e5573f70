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
    // Asked on every step of a comparison: sharing the id again would cost two atomic
    // operations each time.
    if (systemId != _SystemId)
        systemId = _SystemId;
    return S_OK;
}

bool QELIsNamedInputSource(const QELISAXInputSource* source) noexcept
{
    return dynamic_cast<const QELNamedInputSource*>(source) != nullptr;
}
