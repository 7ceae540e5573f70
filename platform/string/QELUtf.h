#pragma once

#include <cstddef>
#include <string>

// Decodes byteCount bytes of UTF-8 into out, which must hold byteCount units (those
// past the decoded ones may be overwritten). Each maximal ill-formed subsequence
// becomes one U+FFFD. Returns the number of units decoded.
std::size_t QELDecodeUtf8(const char* utf8, std::size_t byteCount, char16_t* out) noexcept;

// Appends the UTF-8 form of unitCount UTF-16 units to out; unpaired surrogates become U+FFFD.
void QELEncodeUtf8(const char16_t* units, std::size_t unitCount, std::string& out);
