#pragma once

#include "sax/QELNamedInputSource.h"
#include "string/QELUnicodeString.h"

#include <cstdint>

// An input source that reads a file in the chunks the reader asks for. The file is
// opened at Open, so a missing file is reported when a parse starts. It serves one
// parse at a time (see QELNamedInputSource).
class QELFileInputSource : public QELNamedInputSource
{
public:
    // Fills source with a new source on path; systemId empty means the path itself.
    static HRESULT Create(const QELUnicodeString& path, const QELUnicodeString& systemId,
                          QELISAXInputSource_var& source);

    // Closes the file if it is still open.
    ~QELFileInputSource() override;

    // A regular file can: its descriptor stays open at its end until EndRewinds.
    bool Rewindable() const noexcept override { return _Regular && _Descriptor >= 0; }
    // Seeks the open descriptor back to the start (the file is not opened again by path).
    bool Rewind() noexcept override;
    // Closes the file if its end was reached.
    void EndRewinds() noexcept override;
    // The meta-class of QELFileInputSource.
    QELMetaClass* GetMetaObject() const override;

private:
    // Opens the file afresh; QEL_E_SAX_CANNOT_READ with the system's reason (a directory too).
    HRESULT OpenBytes(QELUnicodeString& reason) override;
    // Reads the next bytes; closes the file at its end unless it is regular.
    HRESULT ReadBytes(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override;
    QELFileInputSource(const QELUnicodeString& path, const QELUnicodeString& systemId) noexcept;
    void Close() noexcept;

    QELUnicodeString _Path;
    int _Descriptor = -1;
    bool _Regular = false;
    bool _AtEnd = false;
};
