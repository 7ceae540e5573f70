#pragma once

#include "sax/QELISAXInputSource.h"
#include "string/QELUnicodeString.h"

#include <atomic>
#include <cstdint>

// What every input source of the reader keeps besides its bytes: the system id
// given at creation, the encoding set over what the document declares, and the
// claim of the one parse it serves.
//
// A source is a stream with a position, so it serves one parse at a time: Open
// claims it, and while it is claimed another Open fails with QEL_E_SAX_SOURCE_BUSY
// and touches nothing. The claim ends when a read gives the last byte or fails, or,
// for the platform's reader, which may read the source again from its start, when
// that reader ends the parse (EndParse).
class QELNamedInputSource : public QELISAXInputSource
{
public:
    // Overrides the encoding the document declares.
    HRESULT SetEncoding(const QELUnicodeString& encoding) override;
    // The encoding set, or the source's default.
    HRESULT GetEncoding(QELUnicodeString& encoding) override;
    // The system id given at creation; a systemId that holds it already is left as it is.
    HRESULT GetSystemId(QELUnicodeString& systemId) final;
    // Claims the source and starts again from its first byte; QEL_E_SAX_SOURCE_BUSY while
    // another parse holds it.
    HRESULT Open(QELUnicodeString& reason) final;
    // Reads the next bytes; the claim ends with the last byte or a failure, unless kept.
    HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) final;
    // Keeps the claim of an opened source past its last byte, until EndParse.
    void KeepClaim() noexcept;
    // Ends the claim: the parse that opened the source is over.
    void EndParse() noexcept;
    // Whether the opened source can go back to its first byte (the reader then may parse twice).
    virtual bool Rewindable() const noexcept { return false; }
    // Takes the opened source back to its first byte; false when it cannot.
    virtual bool Rewind() noexcept { return false; }
    // Tells the source the parse will not rewind it again.
    virtual void EndRewinds() noexcept {}

protected:
    QELNamedInputSource(const QELUnicodeString& systemId, const QELUnicodeString& encoding) noexcept;

    // Starts again from the first byte, for the parse that has just claimed the source.
    virtual HRESULT OpenBytes(QELUnicodeString& reason) = 0;
    // Reads the next bytes, as Read.
    virtual HRESULT ReadBytes(void* buffer, std::int32_t capacity, std::int32_t& bytesRead,
                              QELUnicodeString& reason) = 0;

private:
    enum Claim : unsigned char
    {
        Free,
        Opened,
        Kept
    };

    QELUnicodeString _SystemId;
    QELUnicodeString _Encoding;
    std::atomic<unsigned char> _Claim{Free};
};

// True when source is one of the platform's own sources: its GetSystemId writes the id
// given at creation, runs no other code, and leaves a string that holds that id alone.
QEL_PLATFORM_API bool QELIsNamedInputSource(const QELISAXInputSource* source) noexcept;
