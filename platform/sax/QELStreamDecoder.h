#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <iconv.h>

class QELConvertedOffsets;

// Converts a document from an encoding of the C library's iconv to UTF-8 as it streams
// in, piece by piece: a sequence split between two pieces is converted whole, and a
// converter's shift state or held-back character carries over. It follows the lines and
// columns of what it writes, in characters, so that an invalid sequence can be placed.
// A name "A+B" reads with A, and each multi-byte character A refuses with B (both stateless):
// an encoding whose own table differs from its superset's (GB2312 from GBK) still reads the
// superset's extensions.
class QELStreamDecoder
{
public:
    // What one conversion did.
    struct Step
    {
        // Input bytes used and output bytes written.
        std::size_t Used = 0;
        std::size_t Written = 0;
        // The input stopped at a sequence that is invalid in the encoding.
        bool Invalid = false;
        // All input converted and, at the last piece, nothing held back.
        bool Finished = false;
    };

    QELStreamDecoder() noexcept = default;
    ~QELStreamDecoder();
    QELStreamDecoder(const QELStreamDecoder&) = delete;
    QELStreamDecoder& operator=(const QELStreamDecoder&) = delete;

    // Opens a converter from name to UTF-8 (both, for "A+B"); false when iconv has none.
    bool Open(const std::string& name);
    bool IsOpen() const noexcept { return _Descriptor != kClosed; }
    // Converts in[0, count) into out[0, room), stopping at an invalid sequence, when out is
    // full, or at the end of in. An incomplete sequence at the end of in is left unused
    // unless last is set, when it is invalid; with last, the converter is flushed.
    Step Convert(const char* in, std::size_t count, char* out, std::size_t room, bool last);
    // Convert, one character at a time, noting each in offsets: slower, for a reader that follows
    // the bytes of a converted document.
    Step Convert(const char* in, std::size_t count, char* out, std::size_t room, bool last,
                 QELConvertedOffsets& offsets);
    // Where the character after the output so far stands, from 1: a byte order mark at the
    // very start is no character, a line ends at CR LF, CR or LF.
    std::uint64_t Line() const noexcept { return _Line; }
    std::uint64_t Column() const noexcept { return _Column; }
    // Starts again at the first byte of a document.
    void Restart() noexcept;

private:
    enum class FallbackRead
    {
        Read,
        Refused,
        Incomplete,
        NoRoom
    };
    // One character of at least two bytes at at, read by the fallback into out: its length.
    FallbackRead ReadByFallback(const char* at, std::size_t available, char*& out, std::size_t& room,
                                std::size_t& length);
    // True when the primary refuses at[0, length) read alone (joined converters are stateless).
    bool PrimaryRefuses(const char* at, std::size_t length);
    // The character the primary refused, read by the fallback; false (errno set as iconv
    // sets it) when it refuses it too. segment is where the primary's last call started.
    bool Recover(const char* segment, char*& input, std::size_t& inputLeft, char*& output, std::size_t& outputLeft);
    void Close() noexcept;
    void Follow(const char* utf8, std::size_t count) noexcept;

    static inline const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);
    iconv_t _Descriptor = kClosed;
    iconv_t _Fallback = kClosed;
    std::uint64_t _Line = 1;
    std::uint64_t _Column = 1;
    bool _AfterCarriageReturn = false;
    bool _Started = false;
};
