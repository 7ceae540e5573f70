#pragma once

#include "string/QELUnicodeString.h"

#include <cstddef>
#include <string_view>

// The code units of a platform string as a view, for hashing and comparing without a copy.
inline std::u16string_view View(const QELUnicodeString& text)
{
    return std::u16string_view(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}
