#pragma once

#include <QelXmlTools/Compare.h>

#include <cstdint>
#include <optional>
#include <string>

// A document's own bytes, held whole so that edits can be spliced into them, with the encoding they
// are in (an iconv name) and the width of its code units, by which markup is scanned.
struct DocumentBytes
{
    std::string bytes;
    std::string encoding = "UTF-8";
    // 2 for UTF-16, whose markup characters are two bytes; 1 for the encodings whose markup
    // characters are single ASCII bytes.
    int unitWidth = 1;
    bool bigEndian = false;
    // The document to parse for records whose spans are offsets in bytes.
    std::optional<qelxml::Document> parsed;

    // The code unit at a byte offset.
    std::uint32_t UnitAt(std::size_t offset) const noexcept
    {
        const auto byte = [this](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
        if (unitWidth == 1)
            return byte(offset);
        return bigEndian ? (byte(offset) << 8 | byte(offset + 1)) : (byte(offset + 1) << 8 | byte(offset));
    }
};

// Reads the bytes of document and tells their encoding: from the byte order mark, the first
// characters, or the declaration; UTF-16 for a document held as UTF-16. False when the bytes cannot
// be read (a parse of document then tells why).
bool ReadDocumentBytes(const qelxml::Document& document, DocumentBytes& out);
