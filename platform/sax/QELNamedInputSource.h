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
    // The system id given at creation; a systemId that holds it already is left as it is.
    HRESULT GetSystemId(QELUnicodeString& systemId) final;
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

// True when source is one of the platform's own sources: its GetSystemId writes the id
// given at creation, runs no other code, and leaves a string that holds that id alone.
QEL_PLATFORM_API bool QELIsNamedInputSource(const QELISAXInputSource* source) noexcept;
