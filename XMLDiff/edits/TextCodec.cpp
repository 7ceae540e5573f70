/*
 * Converts whole strings with iconv, opening a converter for each call; UTF-8 documents skip iconv
 * and their bytes are copied. Convert stops at the first sequence it cannot handle and leaves its
 * input there. FromUtf8 uses that to write a character reference for the character and then go on
 * with the same converter.
 */
#include "edits/TextCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <iconv.h>
#include <strings.h>

namespace
{
struct Converter
{
    Converter(const char* to, const char* from) : descriptor(iconv_open(to, from)) {}
    ~Converter()
    {
        if (Open())
            iconv_close(descriptor);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool Open() const noexcept { return descriptor != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in onto the end of out; false at an invalid or unconvertible sequence, where in
    // then stands.
    bool Convert(std::string_view& in, std::string& out)
    {
        char* input = const_cast<char*>(in.data());
        std::size_t inputLeft = in.size();
        while (inputLeft > 0)
        {
            char buffer[4096];
            char* output = buffer;
            std::size_t outputLeft = sizeof buffer;
            const std::size_t result = iconv(descriptor, &input, &inputLeft, &output, &outputLeft);
            out.append(buffer, sizeof buffer - outputLeft);
            // E2BIG only means that the buffer is full: its content has been appended, and the
            // next turn goes on with the rest of the input.
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG)
            {
                in.remove_prefix(in.size() - inputLeft);
                return false;
            }
        }
        char buffer[64];
        char* output = buffer;
        std::size_t outputLeft = sizeof buffer;
        // A call without input returns the converter to its initial state and writes any bytes a
        // stateful encoding needs for that.
        iconv(descriptor, nullptr, nullptr, &output, &outputLeft);
        out.append(buffer, sizeof buffer - outputLeft);
        in.remove_prefix(in.size());
        return true;
    }

    iconv_t descriptor;
};

// The length of the UTF-8 sequence that starts with lead.
std::size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xF0)
        return 4;
    return lead >= 0xE0 ? 3 : 2;
}

// The code point of the UTF-8 sequence at the start of text.
unsigned CodePoint(std::string_view text, std::size_t length)
{
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    // The mask keeps the lead byte's payload: for length 2 it is 0x1F, so 0xC3 0xA9 gives 3, then
    // 3 << 6 | 0x29 = 0xE9.
    unsigned value = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length && i < text.size(); ++i)
        value = value << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
    return value;
}
} // namespace

bool TextCodec::IsUtf8() const noexcept { return strcasecmp(_Encoding.c_str(), "UTF-8") == 0; }

bool TextCodec::ToUtf8(std::string_view bytes, std::string& utf8) const
{
    if (IsUtf8())
    {
        utf8.assign(bytes);
        return true;
    }
    Converter converter("UTF-8", _Encoding.c_str());
    utf8.clear();
    return converter.Open() && converter.Convert(bytes, utf8);
}

bool TextCodec::FromUtf8(std::string_view utf8, bool references, std::string& bytes) const
{
    bytes.clear();
    if (IsUtf8())
    {
        bytes.assign(utf8);
        return true;
    }
    Converter converter(_Encoding.c_str(), "UTF-8");
    if (!converter.Open())
        return false;
    // Each failure leaves utf8 at the character that failed, with everything before it already in
    // bytes.
    while (!converter.Convert(utf8, bytes))
    {
        if (!references || utf8.empty())
            return false;
        const std::size_t length = SequenceLength(static_cast<unsigned char>(utf8[0]));
        char reference[16];
        std::snprintf(reference, sizeof reference, "&#x%X;", CodePoint(utf8, length));
        std::string_view ascii(reference);
        // The reference goes through the converter too, so that it is written in the document's
        // encoding, such as two bytes per character in UTF-16.
        if (!converter.Convert(ascii, bytes))
            return false;
        // The lead byte may promise more bytes than are left, so the step is capped at the end of
        // the input.
        utf8.remove_prefix(std::min(length, utf8.size()));
    }
    return true;
}
