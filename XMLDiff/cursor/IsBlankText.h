#pragma once

#include "QELPlatformExtensions.h"
#include "events/SAXCharactersEvent.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QEL_BLANK_TEXT_SSE2 1
#endif

namespace BlankText
{

// True when every one of the length units is white space as iswspace sees it.
bool AllWhiteSpace(const QELUCChar* units, int length);

// Space, tab, line feed, vertical tab, form feed, carriage return: white space in
// every locale.
inline bool IsPlainWhiteSpace(QELUCChar unit)
{
    return unit == u' ' || static_cast<unsigned>(unit - u'\t') <= unsigned(u'\r' - u'\t');
}

#ifdef QEL_BLANK_TEXT_SSE2
// True when each of the eight units in block is plain white space.
inline bool IsPlainWhiteSpaceBlock(__m128i block)
{
    const __m128i spaces = _mm_cmpeq_epi16(block, _mm_set1_epi16(u' '));
    // Units from tab to carriage return: unit - tab is at most 4, unsigned.
    const __m128i fromTab = _mm_sub_epi16(block, _mm_set1_epi16(u'\t'));
    const __m128i controls =
        _mm_cmpeq_epi16(_mm_subs_epu16(fromTab, _mm_set1_epi16(u'\r' - u'\t')), _mm_setzero_si128());
    return _mm_movemask_epi8(_mm_or_si128(spaces, controls)) == 0xFFFF;
}

inline __m128i LoadEight(const QELUCChar* units) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units)); }

inline __m128i LoadFour(const QELUCChar* units) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(units)); }
#endif

// True when all length units are plain white space. Indentation is the common
// case: it is read eight units at a time, the last block overlapping the one before.
inline bool AllPlainWhiteSpace(const QELUCChar* units, int length)
{
#ifdef QEL_BLANK_TEXT_SSE2
    if (length >= 8)
    {
        for (int index = 0; index + 8 < length; index += 8)
        {
            if (!IsPlainWhiteSpaceBlock(LoadEight(units + index)))
                return false;
        }
        return IsPlainWhiteSpaceBlock(LoadEight(units + length - 8));
    }
    if (length >= 4)
        return IsPlainWhiteSpaceBlock(_mm_unpacklo_epi64(LoadFour(units), LoadFour(units + length - 4)));
#endif
    for (int index = 0; index < length; ++index)
    {
        if (!IsPlainWhiteSpace(units[index]))
            return false;
    }
    return true;
}

} // namespace BlankText

// True when the event's text is empty or made only of white space, as iswspace
// sees each UTF-16 code unit in the current locale. Inlined into the cursor.
QEL_ALWAYS_INLINE bool IsBlankText(const SAXCharactersEvent& event)
{
    const QELUnicodeString& text = event.Text();
    const int length = text.GetLengthInChar();
    if (length == 0)
        return true;
    const QELUCChar* units = text.ConvertToUCChar();
    // Printable ASCII other than space is never white space: most text ends here.
    if (units[0] > u' ' && units[0] < 0x7F)
        return false;
    return BlankText::AllPlainWhiteSpace(units, length) || BlankText::AllWhiteSpace(units, length);
}
