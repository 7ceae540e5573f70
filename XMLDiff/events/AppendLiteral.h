#pragma once

#include "string/QELUnicodeString.h"

#include <cstddef>

// Appends a UTF-16 literal's units directly, without decoding or a temporary string.
template <std::size_t N>
QELUnicodeString& AppendLiteral(QELUnicodeString& text, const QELUCChar (&literal)[N])
{
    return text.Append(literal, N - 1);
}
