#pragma once

#include "sax/QELConvertedOffsets.h"
#include "sax/QELEncodingSniffer.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELStreamDecoder.h"
#include "sax/QELSurrogateGuard.h"
#include "string/QELUnicodeString.h"

#include <expat.h>

#include <cstdint>
#include <string>

// Reads an input source into an expat parser's buffer, one read at a time. It plans from
// the first bytes how the document reaches expat: as it is, where the surrogate guard
// watches it, or converted to UTF-8 by iconv. It sizes the reads and notes whether what
// expat gets starts with a byte order mark.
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
        // The bytes ready in expat's buffer, and whether they are the document's last.
        int Ready = 0;
        bool Last = false;
        // The bytes ready end where a sequence invalid in the document's encoding begins.
        bool Invalid = false;
    };

    // A feeder of source (opened) that asks for readSize bytes per read.
    QELExpatFeeder(QELISAXInputSource& source, std::int32_t readSize) noexcept;

    QELExpatFeeder(const QELExpatFeeder&) = delete;
    QELExpatFeeder& operator=(const QELExpatFeeder&) = delete;

    // Reads the first bytes and plans the reading; protocolEncoding is the one the source
    // names (empty: none). A failed piece when the source fails.
    Piece Begin(const std::string& protocolEncoding);
    const QELEncodingPlan& Plan() const noexcept { return _Plan; }
    // Reads the next bytes into parser's buffer, after the ones held back last time.
    Piece Read(XML_Parser parser);
    // Tells whether parsing the last piece brought callbacks, which sizes the next read.
    void Parsed(bool progressed) noexcept;
    // From now on notes where each converted character stands in the source (the reader follows
    // bytes); as-is documents need nothing.
    void FollowBytes() noexcept { _FollowsBytes = true; }
    // The offset in the source of an offset in what expat was fed.
    std::uint64_t SourceOffset(std::uint64_t fed) const noexcept
    {
        return _Plan.How == QELEncodingPlan::Way::Converted ? _Offsets.SourceOffset(fed) : fed;
    }
    // Starts again from the first byte of the source (which the caller rewound).
    void Restart() noexcept;
    // Whether what expat gets starts with a byte order mark, of any kind or of UTF-8.
    bool StartsWithMark() const noexcept { return _StartsWithMark; }
    bool StartsWithUtf8Mark() const noexcept { return _FirstBytes.rfind("\xEF\xBB\xBF", 0) == 0; }
    // Where an invalid sequence of a converted document stands, in characters.
    std::int32_t InvalidLine() const noexcept;
    std::int32_t InvalidColumn() const noexcept;

private:
    Piece ReadAsIs(XML_Parser parser);
    Piece ReadConverted(XML_Parser parser);
    // Reads up to a read's size of bytes onto the end of bytes.
    bool ReadSource(std::string& bytes, Piece& piece);
    bool CheckCount(std::int32_t count, std::int32_t asked, Piece& piece);
    void NoteFirstBytes(const unsigned char* bytes, std::size_t count);

    // The longest read, in bytes.
    static constexpr std::int32_t kLongestRead = std::int32_t(1) << 28;

    QELISAXInputSource& _Source;
    const std::int32_t _SetReadSize;
    std::int32_t _ReadSize;
    bool _SourceEnded = false;
    QELEncodingPlan _Plan;
    // Bytes read but not yet handed to expat: held back by the surrogate guard, read to
    // plan the reading, or not yet converted.
    std::string _Carried;
    QELSurrogateGuard _SurrogateGuard;
    QELStreamDecoder _Decoder;
    bool _FollowsBytes = false;
    QELConvertedOffsets _Offsets;
    std::string _FirstBytes;
    bool _StartsWithMark = false;
};
