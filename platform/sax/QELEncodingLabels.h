#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The names documents give their encodings, and how the reader reads each: with one of
// libexpat's own decoders, through a converter of the C library's iconv, or not at all.
namespace QELEncodingLabels
{
// How a document in an encoding is read.
enum class Way
{
    // libexpat decodes it itself: UTF-8, UTF-16 and its byte orders, ISO-8859-1, US-ASCII.
    Expat,
    // Converted to UTF-8 by iconv on its way to libexpat.
    Converter,
    // Named on the web, but no encoding for a document.
    Refused
};

// A label and what it names: libexpat's name, iconv's name, or nothing when refused.
struct Label
{
    const char* Text;
    Way How;
    const char* Name;
};

// How a document is read, and the name of libexpat's decoder or iconv's converter.
struct Reading
{
    Way How;
    std::string Name;
};

// How a document labelled label is read (case-insensitive); a label the table does not
// hold is handed to iconv as written, unless iconv would read part of it as an option.
Reading Resolve(std::string_view label);

// The table, sorted by label, lower case.
const Label* Begin() noexcept;
const Label* End() noexcept;
} // namespace QELEncodingLabels
