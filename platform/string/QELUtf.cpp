#include "string/QELUtf.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Widens N bytes (16 or 8) to N units and returns how many of them, from the first on,
// are ASCII: the units from there on are not the decoded ones.
template <std::size_t N>
std::size_t WidenAsciiStart(const unsigned char* in, char16_t* out) noexcept
{
    static_assert(N == 16 || N == 8, "blocks of 16 or 8 bytes");
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = N == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(in))
                                  : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
    if (N == 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(bytes)) | (1u << N);
    return static_cast<std::size_t>(__builtin_ctz(high));
#else
    std::size_t ascii = 0;
    while (ascii < N && in[ascii] < 0x80)
    {
        out[ascii] = in[ascii];
        ++ascii;
    }
    return ascii;
#endif
}

// Widens N bytes (16, 8 or 4) to N units when all of them are ASCII; false otherwise,
// with nothing written.
template <std::size_t N>
bool WidenAscii(const unsigned char* in, char16_t* out) noexcept
{
    static_assert(N == 16 || N == 8 || N == 4, "blocks of 16, 8 or 4 bytes");
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    if (N == 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        if (_mm_movemask_epi8(bytes) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        return true;
    }
    if (N == 8)
    {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
        if (_mm_movemask_epi8(bytes) != 0)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        return true;
    }
    std::int32_t word;
    std::memcpy(&word, in, sizeof word);
    const __m128i bytes = _mm_cvtsi32_si128(word);
    if (_mm_movemask_epi8(bytes) != 0)
        return false;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
    return true;
#else
    for (std::size_t i = 0; i < N; ++i)
        if (in[i] >= 0x80)
            return false;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = in[i];
    return true;
#endif
}

// Length of the well-formed sequence starting at in[0], or 0 with `consumed`
// set to the length of its maximal ill-formed prefix.
std::size_t SequenceLength(const unsigned char* in, std::size_t available, std::size_t& consumed)
{
    unsigned char lead = in[0];
    std::size_t needed;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        needed = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        needed = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        needed = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
    {
        consumed = 1;
        return 0;
    }
    consumed = 1;
    for (std::size_t i = 1; i < needed; ++i)
    {
        if (i >= available)
            return 0;
        unsigned char byte = in[i];
        bool inRange = i == 1 ? (byte >= low && byte <= high) : IsContinuation(byte);
        if (!inRange)
            return 0;
        consumed = i + 1;
    }
    return needed;
}
} // namespace

namespace
{
// Widens a short text (1 to 32 bytes) that is all ASCII, the common attribute value, as
// two blocks that overlap in the middle, or below four bytes each byte with one test of
// them all; false, maybe with some units written, otherwise.
bool WidenShortAscii(const unsigned char* in, std::size_t byteCount, char16_t* out) noexcept
{
    if (byteCount < 4)
    {
        const unsigned char first = in[0];
        const unsigned char middle = in[byteCount / 2];
        const unsigned char last = in[byteCount - 1];
        if (((first | middle | last) & 0x80) != 0)
            return false;
        out[0] = first;
        out[byteCount / 2] = middle;
        out[byteCount - 1] = last;
        return true;
    }
    if (byteCount >= 16)
        return WidenAscii<16>(in, out) && WidenAscii<16>(in + byteCount - 16, out + byteCount - 16);
    if (byteCount >= 8)
        return WidenAscii<8>(in, out) && WidenAscii<8>(in + byteCount - 8, out + byteCount - 8);
    return WidenAscii<4>(in, out) && WidenAscii<4>(in + byteCount - 4, out + byteCount - 4);
}
} // namespace

std::size_t QELDecodeUtf8(const char* utf8, std::size_t byteCount, char16_t* out) noexcept
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(utf8);
    if (byteCount - 1 < 32 && WidenShortAscii(in, byteCount, out))
        return byteCount;
    const unsigned char* const begin = in;
    const unsigned char* end = in + byteCount;
    char16_t* start = out;
    while (in < end)
    {
        unsigned char lead = *in;
        if (lead < 0x80)
        {
            const std::size_t left = static_cast<std::size_t>(end - in);
            if (left >= 16)
            {
                // Text that mixes scripts has short ASCII runs: the whole block is widened
                // and the output moves on over its ASCII start, at least this byte; the
                // units past it are overwritten next (the output has room for a unit a byte).
                const std::size_t ascii = WidenAsciiStart<16>(in, out);
                in += ascii;
                out += ascii;
                continue;
            }
            if (left >= 8)
            {
                const std::size_t ascii = WidenAsciiStart<8>(in, out);
                in += ascii;
                out += ascii;
                continue;
            }
            // The rest is shorter than a block: when the block that ends at the last byte
            // covers the rest and is all ASCII, the bytes of it before the rest were ASCII
            // too, each already one unit, so the whole block is widened over them.
            if (static_cast<std::size_t>(end - begin) >= 16 && WidenAscii<16>(end - 16, out + left - 16))
                return static_cast<std::size_t>(out + left - start);
            else if (left <= 8 && static_cast<std::size_t>(end - begin) >= 8 && WidenAscii<8>(end - 8, out + left - 8))
                return static_cast<std::size_t>(out + left - start);
            else if (left >= 4 && left <= 8 && WidenAscii<4>(in, out) && WidenAscii<4>(end - 4, out + left - 4))
                return static_cast<std::size_t>(out + left - start);
            *out++ = lead;
            ++in;
            continue;
        }
        // Well-formed two- and three-byte sequences without the general checks.
        if (lead >= 0xC2 && lead <= 0xDF && end - in >= 2 && IsContinuation(in[1]))
        {
            *out++ = static_cast<char16_t>(((lead & 0x1F) << 6) | (in[1] & 0x3F));
            in += 2;
            continue;
        }
        if (lead >= 0xE0 && lead <= 0xEF && end - in >= 3)
        {
            const unsigned char second = in[1];
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            if (second >= low && second <= high && IsContinuation(in[2]))
            {
                *out++ = static_cast<char16_t>(((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (in[2] & 0x3F));
                in += 3;
                continue;
            }
        }
        std::size_t consumed = 0;
        std::size_t length = SequenceLength(in, static_cast<std::size_t>(end - in), consumed);
        if (length == 0)
        {
            *out++ = kReplacement;
            in += consumed;
            continue;
        }
        std::uint32_t code = lead & (0xFF >> (length + 1));
        for (std::size_t i = 1; i < length; ++i)
            code = (code << 6) | (in[i] & 0x3F);
        in += length;
        if (code >= 0x10000)
        {
            code -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (code >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        }
        else
            *out++ = static_cast<char16_t>(code);
    }
    return static_cast<std::size_t>(out - start);
}

void QELEncodeUtf8(const char16_t* units, std::size_t unitCount, std::string& out)
{
    out.reserve(out.size() + unitCount);
    for (std::size_t i = 0; i < unitCount; ++i)
    {
        std::uint32_t code = units[i];
        if (code < 0x80)
        {
            out.push_back(static_cast<char>(code));
            continue;
        }
        if (code >= 0xD800 && code <= 0xDFFF)
        {
            bool paired = code <= 0xDBFF && i + 1 < unitCount && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
            if (paired)
                code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
            else
                code = 0xFFFD;
        }
        if (code < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        }
        else if (code < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}
