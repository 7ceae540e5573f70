#pragma once

#include <string>
#include <string_view>

// Converts between UTF-8 and one document's encoding with iconv, for the markup and values that edits
// carry (UTF-8) and the bytes they are spliced into.
class TextCodec
{
public:
    explicit TextCodec(std::string encoding) : _Encoding(std::move(encoding)) {}

    // The document's bytes as UTF-8; false when they are not valid in the encoding.
    bool ToUtf8(std::string_view bytes, std::string& utf8) const;
    // UTF-8 in the document's encoding; a character the encoding lacks becomes a character reference
    // when references is set (text, attribute values), else the conversion fails (names).
    bool FromUtf8(std::string_view utf8, bool references, std::string& bytes) const;

private:
    bool IsUtf8() const noexcept;

    std::string _Encoding;
};
