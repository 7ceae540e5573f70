#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <iconv.h>

// A document's bytes as UTF-8 text for quoting, chunk by chunk: its encoding found as the parser finds
// it (a byte order mark, the first characters of UTF-16, the declaration's label), so that a page
// quotes characters where a document is not UTF-8 and counts its lines as the parser does. UTF-8, and
// any encoding the system cannot convert, passes through as it is; a byte order mark is left out.
class SourceDecoder
{
public:
    SourceDecoder() = default;
    ~SourceDecoder();
    SourceDecoder(const SourceDecoder&) = delete;
    SourceDecoder& operator=(const SourceDecoder&) = delete;

    // The text of the next chunk; the view lasts until the next call. The first chunk names the
    // encoding. A character cut at a chunk's end comes with the next chunk.
    std::string_view Decode(std::string_view chunk);
    // The text of a start too short to have shown the encoding, once the document ends.
    std::string_view Finish();

private:
    // Whether the document's start shows its encoding, or never will.
    static bool CanChoose(std::string_view start);
    // Reads the encoding from the document's start; the bytes of a byte order mark to skip.
    std::size_t Choose(std::string_view start);
    std::string_view DecodeStart();
    std::string_view DecodeChosen(std::string_view chunk);
    void Convert(std::string_view chunk);

    bool _Chosen = false;
    iconv_t _Converter = reinterpret_cast<iconv_t>(-1);
    // The bytes of one code unit, which a sequence the encoding lacks is skipped by.
    std::size_t _UnitWidth = 1;
    // The document's first bytes, until they show the encoding.
    std::string _Start;
    std::string _Held;
    std::string _Text;
};
