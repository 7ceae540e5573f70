/*
 * Builds expat's byte table by having iconv convert each of the 256 bytes alone to UTF-32LE. One
 * byte that cannot stand by itself rejects the whole encoding, and map may then be partly filled,
 * so it counts only when FillMap returns true.
 */
#include "sax/QELSingleByteEncoding.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include <iconv.h>

namespace
{
// Closes an iconv descriptor when it goes out of scope.
class IconvHandle
{
public:
    // Naming the byte order keeps iconv from writing a byte order mark, so one character is
    // exactly four bytes.
    explicit IconvHandle(const char* from) noexcept : _Descriptor(iconv_open("UTF-32LE", from)) {}
    ~IconvHandle()
    {
        if (IsOpen())
            iconv_close(_Descriptor);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool IsOpen() const noexcept { return _Descriptor != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const noexcept { return _Descriptor; }

private:
    iconv_t _Descriptor;
};

constexpr int kNoCharacter = -1;
constexpr int kNotSingleByte = -2;

// The code point of one byte, kNoCharacter, or kNotSingleByte when the byte starts a
// longer sequence, shifts state or yields more than one character.
int DecodeByte(iconv_t descriptor, unsigned char byte)
{
    // Clears the state the previous byte left, so that each byte is judged on its own.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char input = static_cast<char>(byte);
    char* in = &input;
    std::size_t inLeft = 1;
    unsigned char output[16];
    char* out = reinterpret_cast<char*>(output);
    std::size_t outLeft = sizeof output;
    if (iconv(descriptor, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
        return errno == EILSEQ ? kNoCharacter : kNotSingleByte;
    // No output means a state shift, and eight bytes mean two characters.
    if (sizeof output - outLeft != 4)
        return kNotSingleByte;
    // Shifts make the result independent of the host's byte order: AC 20 00 00 gives 0x20AC.
    std::uint32_t code = static_cast<std::uint32_t>(output[0]) | static_cast<std::uint32_t>(output[1]) << 8 |
                         static_cast<std::uint32_t>(output[2]) << 16 | static_cast<std::uint32_t>(output[3]) << 24;
    return code <= 0xFFFF ? static_cast<int>(code) : kNoCharacter;
}
} // namespace

bool QELSingleByteEncoding::FillMap(const char* name, int (&map)[256])
{
    if (name == nullptr)
        return false;
    IconvHandle converter(name);
    if (!converter.IsOpen())
        return false;
    for (int byte = 0; byte < 256; ++byte)
    {
        int code = DecodeByte(converter.Get(), static_cast<unsigned char>(byte));
        if (code == kNotSingleByte)
            return false;
        map[byte] = code;
    }
    return true;
}
