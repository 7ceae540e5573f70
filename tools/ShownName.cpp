/*
 * Makes file names printable, one byte at a time. Both public functions share AppendShownByte;
 * ShownUtf8Name hands it to AppendUtf8Escaped together with the sequence-length function.
 */
#include "ShownName.h"

#include "output/Utf8Sequences.h"

#include <cstdio>

namespace
{

// Taking an unsigned char keeps bytes from 0x80 up out of the range below 0x20, where a signed
// char would be negative.
bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

void AppendEscaped(std::string& shown, unsigned char byte)
{
    switch (byte)
    {
    case '\n': shown += "\\n"; return;
    case '\t': shown += "\\t"; return;
    case '\r': shown += "\\r"; return;
    default: break;
    }
    char escaped[8];
    // Two hex digits at least: escape, byte 27, becomes \x1B, and the five bytes with the
    // terminator fit the buffer.
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    shown += escaped;
}

// A control character escaped, any other byte as it is.
void AppendShownByte(std::string& shown, char character)
{
    const unsigned char byte = static_cast<unsigned char>(character);
    if (IsControl(byte))
        AppendEscaped(shown, byte);
    else
        shown += character;
}
} // namespace

std::string ShownName(const std::string& name)
{
    std::string shown;
    shown.reserve(name.size());
    for (const char character : name)
        AppendShownByte(shown, character);
    return shown;
}

std::string ShownUtf8Name(const std::string& name)
{
    std::string shown;
    shown.reserve(name.size());
    AppendUtf8Escaped(shown, name, Utf8SequenceLength, AppendShownByte);
    return shown;
}
