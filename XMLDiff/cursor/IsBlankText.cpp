#include "IsBlankText.h"

#include "SAXCharactersEvent.h"

#include <cwctype>

bool IsBlankText(const SAXCharactersEvent& event)
{
    const QELUnicodeString& text = event.Text();
    const QELUCChar* units = text.ConvertToUCChar();
    const int length = text.GetLengthInChar();
    for (int index = 0; index < length; ++index)
    {
        // char16_t is unsigned, so the unit widens without sign.
        if (!std::iswspace(static_cast<std::wint_t>(units[index])))
            return false;
    }
    return true;
}
