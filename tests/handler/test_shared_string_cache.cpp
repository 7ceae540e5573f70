/*
 * Checks that joining string pieces through the cache yields the right text and, up to a length
 * limit, one buffer per distinct text. Sharing is judged by comparing buffer addresses, content by
 * copying the units out. Each test builds its own cache, so no test depends on strings another one
 * joined.
 */
#include "SharedStringCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::u16string Units(const QELUnicodeString& text)
{
    // The explicit length keeps embedded NUL units, so "abc" and "abc" plus NUL stay different.
    return std::u16string(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

TEST(SharedStringCache, JoinsThePiecesAndSharesEqualResults)
{
    SharedStringCache cache;
    const QELUnicodeString name("x:status");
    const QELUnicodeString value("open");
    const QELUnicodeString first = cache.Join({name, u"=\"", value, u"\""});
    EXPECT_EQ(Units(first), u"x:status=\"open\"");
    // The same text from other pieces and other sources is the same buffer.
    const QELUCChar units[] = u"x:status=\"open\"";
    // The split after 9 units falls behind the equals sign; 9 + 6 gives the same 15 units as 8 + 2
    // + 4 + 1 above.
    const QELUnicodeString second = cache.Join({QELUnicodeStringPiece(units, 9), QELUnicodeStringPiece(units + 9, 6)});
    EXPECT_EQ(second.ConvertToUCChar(), first.ConvertToUCChar());
    EXPECT_EQ(Units(second), u"x:status=\"open\"");
}

TEST(SharedStringCache, KeepsStringsThatDifferApart)
{
    // Lengths around whole words of four units, where the padding of the lookup lies.
    SharedStringCache cache;
    std::vector<std::u16string> texts = {u"a",    u"b",     u"ab",     u"abc",     u"abcd",     u"abce",
                                         u"abcde", u"abcdf", u"abcdefg", u"abcdefgh", u"abcdefghi", u"abc\0"};
    // The literal's conversion stops at its NUL and yields just "abc"; this adds the fourth unit.
    texts.back().push_back(u'\0');
    // The second round repeats each join after all twelve texts have passed through the cache.
    for (int round = 0; round < 2; ++round)
    {
        for (const std::u16string& text : texts)
        {
            const QELUnicodeString joined = cache.Join({QELUnicodeStringPiece(text.data(), text.size())});
            EXPECT_EQ(Units(joined), text);
        }
    }
}

TEST(SharedStringCache, EmptyAndOverlongResultsAreMadeButNotKept)
{
    SharedStringCache cache;
    const QELUnicodeString empty;
    EXPECT_EQ(cache.Join({empty, u""}).GetLengthInChar(), 0);

    const std::u16string longText(SharedStringCache::kLongestKept + 1, u'v');
    const QELUnicodeStringPiece piece(longText.data(), longText.size());
    // Both results stay alive, so equal addresses could only mean a shared buffer.
    const QELUnicodeString first = cache.Join({u"a=", piece});
    const QELUnicodeString second = cache.Join({u"a=", piece});
    EXPECT_EQ(Units(first), u"a=" + longText);
    EXPECT_EQ(first, second);
    EXPECT_NE(first.ConvertToUCChar(), second.ConvertToUCChar()) << "too long to be kept";

    // Exactly at the limit, which is inclusive.
    const std::u16string longest(SharedStringCache::kLongestKept, u'w');
    const QELUnicodeString kept = cache.Join({QELUnicodeStringPiece(longest.data(), longest.size())});
    EXPECT_EQ(cache.Join({QELUnicodeStringPiece(longest.data(), longest.size())}).ConvertToUCChar(),
              kept.ConvertToUCChar());
}

TEST(SharedStringCache, StringsOutliveTheCache)
{
    // Declared outside the block so that it is read after the cache is destroyed.
    QELUnicodeString kept;
    {
        SharedStringCache cache;
        kept = cache.Join({u"n=\"", u"1\""});
    }
    EXPECT_EQ(Units(kept), u"n=\"1\"");
}
} // namespace
