/*
 * Converts test text between encodings in one iconv call, reporting a failure as a gtest
 * expectation.
 */
#pragma once

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

// The bytes of text, in the encoding from, converted by iconv to encoding.
inline std::string Encode(const std::string& text, const char* encoding, const char* from = "UTF-8")
{
    iconv_t converter = iconv_open(encoding, from);
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << encoding;
    // Eight bytes for each input byte plus 16 leave room for wider units and a byte order mark;
    // the unused tail is cut off at the end.
    std::string out(text.size() * 8 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* at = &out[0];
    std::size_t outLeft = out.size();
    EXPECT_NE(iconv(converter, &in, &inLeft, &at, &outLeft), static_cast<std::size_t>(-1)) << encoding;
    // Without input, iconv writes the bytes that bring a stateful encoding back to its initial
    // state.
    iconv(converter, nullptr, nullptr, &at, &outLeft);
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}
