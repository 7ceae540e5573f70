#include "IsBlankText.h"

#include "SAXCharactersEvent.h"

#include <cstdint>
#include <cstring>
#include <cwctype>

bool IsBlankText(const SAXCharactersEvent& event)
{
    const QELUnicodeString& text = event.Text();
    const QELUCChar* units = text.ConvertToUCChar();
    const int length = text.GetLengthInChar();
    constexpr std::uint64_t kFourSpaces = 0x0020002000200020ull;
    for (int index = 0; index < length; ++index)
    {
        // Indentation: four spaces at a time.
        std::uint64_t word;
        while (length - index >= 4 && (std::memcpy(&word, units + index, sizeof word), word == kFourSpaces))
            index += 4;
        if (index == length)
            break;
        const QELUCChar unit = units[index];
        // Printable ASCII other than space is never white space, and these six always
        // are, whatever the locale: only other units need asking.
        if (unit > u' ' && unit < 0x7F)
            return false;
        if (unit == u' ' || (unit >= u'\t' && unit <= u'\r'))
            continue;
        // char16_t is unsigned, so the unit widens without sign.
        if (!std::iswspace(static_cast<std::wint_t>(unit)))
            return false;
    }
    return true;
}
