#pragma once

#include "QELISAXInputSource.h"
#include "QELUnicodeString.h"

// What every input source of the reader keeps besides its bytes: the system id
// given at creation and the encoding set over what the document declares.
class QELNamedInputSource : public QELISAXInputSource
{
public:
    // Overrides the encoding the document declares.
    HRESULT SetEncoding(const QELUnicodeString& encoding) override;
    // The encoding set, or the source's default.
    HRESULT GetEncoding(QELUnicodeString& encoding) override;
    // The system id given at creation.
    HRESULT GetSystemId(QELUnicodeString& systemId) override;
    // Whether the opened source can go back to its first byte (the reader then may parse twice).
    virtual bool Rewindable() const noexcept { return false; }
    // Takes the opened source back to its first byte; false when it cannot.
    virtual bool Rewind() noexcept { return false; }
    // Tells the source the parse will not rewind it again.
    virtual void EndRewinds() noexcept {}

protected:
    QELNamedInputSource(const QELUnicodeString& systemId, const QELUnicodeString& encoding) noexcept;

private:
    QELUnicodeString _SystemId;
    QELUnicodeString _Encoding;
};
