#pragma once

#include <cstdint>

// A 32-bit COM-style status: zero or positive is success, negative is failure.
using HRESULT = std::int32_t;

// True when the status is a success (zero or positive).
constexpr bool QELSucceeded(HRESULT status) noexcept { return status >= 0; }

// True when the status is a failure (negative).
constexpr bool QELFailed(HRESULT status) noexcept { return status < 0; }

// Builds a failure status from its 32-bit pattern.
constexpr HRESULT QELFailure(std::uint32_t pattern) noexcept { return static_cast<HRESULT>(pattern); }

// Success.
constexpr HRESULT S_OK = 0;
// Success with a negative answer.
constexpr HRESULT S_FALSE = 1;
// Generic failure.
constexpr HRESULT E_FAIL = QELFailure(0x80004005u);
// The operation is not implemented.
constexpr HRESULT E_NOTIMPL = QELFailure(0x80004001u);
// The component does not offer the requested interface.
constexpr HRESULT E_NOINTERFACE = QELFailure(0x80004002u);
// A required pointer argument is null.
constexpr HRESULT E_POINTER = QELFailure(0x80004003u);
// Memory could not be allocated.
constexpr HRESULT E_OUTOFMEMORY = QELFailure(0x8007000Eu);
// An argument is not valid.
constexpr HRESULT E_INVALIDARG = QELFailure(0x80070057u);
// No implementation is registered for the requested class id.
constexpr HRESULT REGDB_E_CLASSNOTREG = QELFailure(0x80040154u);

// The document's input cannot be opened or read.
constexpr HRESULT QEL_E_SAX_CANNOT_READ = QELFailure(0x80050001u);
// The document is not well-formed XML.
constexpr HRESULT QEL_E_SAX_NOT_WELL_FORMED = QELFailure(0x80050002u);
// The document's encoding cannot be decoded.
constexpr HRESULT QEL_E_SAX_UNSUPPORTED_ENCODING = QELFailure(0x80050003u);
// The reader does not know the feature or property name.
constexpr HRESULT QEL_E_SAX_NOT_RECOGNIZED = QELFailure(0x80050004u);
// The reader knows the feature but cannot take the requested value.
constexpr HRESULT QEL_E_SAX_NOT_SUPPORTED = QELFailure(0x80050005u);
// The document exceeds a safety limit of the reader (entity expansion, nesting).
constexpr HRESULT QEL_E_SAX_LIMIT_EXCEEDED = QELFailure(0x80050006u);
// The input source is being read by another parse: a source serves one parse at a time.
constexpr HRESULT QEL_E_SAX_SOURCE_BUSY = QELFailure(0x80050007u);
