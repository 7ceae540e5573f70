#pragma once

#include "QELISAXInputSource.h"
#include "QELSurrogateGuard.h"
#include "QELUnicodeString.h"

#include <expat.h>

#include <cstdint>
#include <string>

// Reads an input source into an expat parser's buffer, one read at a time: sizes the
// reads, holds back the bytes the surrogate guard cannot pass yet, and notes whether
// the document starts with a byte order mark.
class QELExpatFeeder
{
public:
    // What one read gave.
    struct Piece
    {
        // S_OK, or the source's failure (with Reason).
        HRESULT Status = S_OK;
        QELUnicodeString Reason;
        // True when expat gave no buffer: its error code tells why.
        bool NoBuffer = false;
        // The bytes ready in expat's buffer, and whether they are the source's last.
        int Ready = 0;
        bool Last = false;
    };

    // A feeder of source (opened) that asks for readSize bytes per read.
    QELExpatFeeder(QELISAXInputSource& source, std::int32_t readSize) noexcept;

    QELExpatFeeder(const QELExpatFeeder&) = delete;
    QELExpatFeeder& operator=(const QELExpatFeeder&) = delete;

    // Reads the next bytes into parser's buffer, after the ones held back last time.
    Piece Read(XML_Parser parser);
    // Tells whether parsing the last piece brought callbacks, which sizes the next read.
    void Parsed(bool progressed) noexcept;
    // Starts again from the first byte of the source (which the caller rewound).
    void Restart() noexcept;
    // Whether the document starts with a byte order mark, of any kind or of UTF-8.
    bool StartsWithMark() const noexcept { return _StartsWithMark; }
    bool StartsWithUtf8Mark() const noexcept { return _FirstBytes.rfind("\xEF\xBB\xBF", 0) == 0; }

private:
    void NoteFirstBytes(const unsigned char* bytes, std::int32_t count);

    // The longest read, in bytes.
    static constexpr std::int32_t kLongestRead = std::int32_t(1) << 28;

    QELISAXInputSource& _Source;
    const std::int32_t _SetReadSize;
    std::int32_t _ReadSize;
    // Bytes read but held back from expat until the bytes after them are known.
    std::string _Carried;
    QELSurrogateGuard _SurrogateGuard;
    std::string _FirstBytes;
    bool _StartsWithMark = false;
};
