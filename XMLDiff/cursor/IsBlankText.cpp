#include "cursor/IsBlankText.h"

#include <cwctype>

bool BlankText::AllWhiteSpace(const QELUCChar* units, int length)
{
    for (int index = 0; index < length; ++index)
    {
        const QELUCChar unit = units[index];
        // Printable ASCII other than space is never white space, and the plain white
        // space units always are, whatever the locale: only other units need asking.
        if (unit > u' ' && unit < 0x7F)
            return false;
        if (IsPlainWhiteSpace(unit))
            continue;
        // char16_t is unsigned, so the unit widens without sign.
        if (!std::iswspace(static_cast<std::wint_t>(unit)))
            return false;
    }
    return true;
}
