/*
 * Guards each source's stream with one atomic claim, so that two parses never share a position.
 * Open moves the claim from Free to Opened before it touches the bytes, and Read frees it at the
 * end or on a failure. KeepClaim moves it on to Kept, which Read leaves alone and EndParse frees.
 */
#include "sax/QELNamedInputSource.h"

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

HRESULT QELNamedInputSource::Open(QELUnicodeString& reason)
{
    unsigned char expected = Free;
    // Acquire pairs with the release stores that free the claim, so this parse sees the state the
    // previous one left.
    if (!_Claim.compare_exchange_strong(expected, Opened, std::memory_order_acquire, std::memory_order_relaxed))
    {
        reason = "the input source is being read by another parse";
        return QEL_E_SAX_SOURCE_BUSY;
    }
    const HRESULT status = OpenBytes(reason);
    // A failed open gives the claim back, or later opens would find the source busy.
    if (QELFailed(status))
        _Claim.store(Free, std::memory_order_release);
    return status;
}

HRESULT QELNamedInputSource::Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead,
                                  QELUnicodeString& reason)
{
    const HRESULT status = ReadBytes(buffer, capacity, bytesRead, reason);
    // A reader that does not know the source reads it once, to its end or a failure.
    if (QELFailed(status) || bytesRead == 0)
    {
        unsigned char expected = Opened;
        // Expects Opened, so a Kept claim outlasts the last byte and the source can still be
        // rewound.
        _Claim.compare_exchange_strong(expected, Free, std::memory_order_release, std::memory_order_relaxed);
    }
    return status;
}

void QELNamedInputSource::KeepClaim() noexcept
{
    unsigned char expected = Opened;
    _Claim.compare_exchange_strong(expected, Kept, std::memory_order_relaxed, std::memory_order_relaxed);
}

void QELNamedInputSource::EndParse() noexcept { _Claim.store(Free, std::memory_order_release); }

bool QELIsNamedInputSource(const QELISAXInputSource* source) noexcept
{
    return dynamic_cast<const QELNamedInputSource*>(source) != nullptr;
}
