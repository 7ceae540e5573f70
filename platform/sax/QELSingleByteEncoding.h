#pragma once

// Teaches expat the single-byte encodings it does not know itself (windows-1252,
// ISO-8859-2 to -16, KOI8-R, ...), with a byte table built from the C library's iconv.
class QELSingleByteEncoding
{
public:
    // Fills expat's 256-entry map for the encoding name: the code point of each byte,
    // -1 for a byte that stands for no character. Returns false when iconv does not
    // know the name or the encoding is not a single-byte one.
    static bool FillMap(const char* name, int (&map)[256]);
};
