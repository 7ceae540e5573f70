/*
 * Checks the string class against expected UTF-8 and UTF-16 forms, mostly through tables of cases
 * fed to parameterized tests. Texts go in as UTF-8 or as counted units and are read back as units
 * or through the narrow form, a UTF-8 copy that is kept with the buffer. Copies share one buffer,
 * so many tests make a copy, change or drop one holder, and look at the other. The last group
 * passes counts that do not match their text, and relies on the refusal coming before the text is
 * read.
 */
#include "string/QELUnicodeString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Takes the length from the string, so NULs inside it and units after them are part of what is
// compared.
std::u16string Units(const QELUnicodeString& text)
{
    return std::u16string(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

// Passing the count keeps embedded NULs, and lone surrogates go in unchanged, as no decoding takes
// place.
QELUnicodeString FromUnits(const std::u16string& units) { return QELUnicodeString(units.data(), units.size()); }
} // namespace

struct Utf8Case
{
    const char* name;
    // A std::string rather than a char pointer, so that the size survives an embedded NUL and
    // reaches the decoder.
    std::string utf8;
    std::u16string units;
};

class Utf8Decoding : public testing::TestWithParam<Utf8Case>
{
};

TEST_P(Utf8Decoding, GivesTheExpectedUnits)
{
    const Utf8Case& c = GetParam();
    EXPECT_EQ(Units(QELUnicodeString(c.utf8.data(), c.utf8.size())), c.units);
}

// Ill-formed input gives one U+FFFD for each longest part that could have begun a valid sequence.
// E2 82 cut short is one such part and gives one; ED A0 80 gives three, because A0 may not follow
// ED and each byte then stands alone. Valid bytes after a bad lead are kept: C3 before a
// parenthesis gives U+FFFD and the parenthesis. Some literals are split so that a hex escape does
// not swallow a following letter such as a. The case name becomes part of the test name, so it
// must be made of letters and digits.
INSTANTIATE_TEST_SUITE_P(QELUnicodeString, Utf8Decoding,
                         testing::Values(Utf8Case{"Ascii", "order", u"order"}, Utf8Case{"Empty", "", u""},
                                         Utf8Case{"TwoAndThreeBytes", "caf\xC3\xA9 \xE2\x82\xAC", u"caf\u00E9 \u20AC"},
                                         Utf8Case{"Supplementary", "\xF0\x9F\x98\x80", u"\U0001F600"},
                                         Utf8Case{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                                         Utf8Case{"LoneContinuation", "a\x80z", u"a\uFFFDz"},
                                         Utf8Case{"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
                                         Utf8Case{"TruncatedAtEnd", "x\xE2\x82", u"x\uFFFD"},
                                         Utf8Case{"TruncatedBeforeAscii", "\xE2\x82y", u"\uFFFDy"},
                                         Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                                         Utf8Case{"AboveUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                                         Utf8Case{"AsciiRunsAroundWholeWords",
                                                  "1234567"
                                                  "12345678"
                                                  "abcdefghijklmnop"
                                                  "\xC3\xA9xyz",
                                                  u"1234567"
                                                  "12345678"
                                                  "abcdefghijklmnop"
                                                  "\u00E9xyz"},
                                         Utf8Case{"MultiByteInsideALongAsciiRun",
                                                  "abcdefg\xE2\x82\xAC"
                                                  "abcdefghi",
                                                  u"abcdefg\u20AC"
                                                  "abcdefghi"},
                                         Utf8Case{"ThreeByteBounds", "\xE0\xA0\x80\xED\x9F\xBF\xEF\xBF\xBF",
                                                  u"\u0800\uD7FF\uFFFF"},
                                         Utf8Case{"OverlongThreeByte", "\xE0\x9F\x80", u"\uFFFD\uFFFD\uFFFD"},
                                         Utf8Case{"TwoByteLeadBeforeAscii", "\xC3(", u"\uFFFD("},
                                         Utf8Case{"TwoByteBounds", "\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
                                         Utf8Case{"LongAsciiRunsAroundMultiByte",
                                                  "0123456789abcdef0123456789ABCDEF01234567\xC3\xA9"
                                                  "0123456789abcdefg\x80",
                                                  u"0123456789abcdef0123456789ABCDEF01234567\u00E9"
                                                  "0123456789abcdefg\uFFFD"}),
                         [](const testing::TestParamInfo<Utf8Case>& param) { return std::string(param.param.name); });

TEST(QELUnicodeString, DecodingGivesTheSameUnitsWhereverASequenceStandsInAnAsciiRun)
{
    // Short and long ASCII runs are widened a block at a time, blocks overlapping at the
    // end: each sequence at each position of runs of every length up to three blocks.
    const struct
    {
        std::string Utf8;
        std::u16string Units;
    } sequences[] = {
        {"", u""},           {"\xC3\xA9", u"\u00E9"}, {"\xE2\x82\xAC", u"\u20AC"}, {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\x80", u"\uFFFD"}, {"\xE2\x82", u"\uFFFD"}};
    // The first sequence is empty and tests plain ASCII runs; the last two are ill-formed and must
    // give one U+FFFD without taking the letter after them.
    for (const auto& sequence : sequences)
    {
        // 48 is three blocks of sixteen. With every position, that makes 1225 texts for each
        // sequence.
        for (std::size_t length = 0; length <= 48; ++length)
        {
            // The upper bound is included, so the sequence also stands after the last letter.
            for (std::size_t at = 0; at <= length; ++at)
            {
                std::string utf8;
                std::u16string units;
                for (std::size_t i = 0; i < length; ++i)
                {
                    // Puts the sequence before letter i: for length 2 and position 1, the two-byte
                    // sequence gives a, U+00E9, b.
                    if (i == at)
                    {
                        utf8 += sequence.Utf8;
                        units += sequence.Units;
                    }
                    // The letters repeat after 26, not after 16, so a block written to the wrong
                    // place would not match by chance.
                    utf8 += static_cast<char>('a' + i % 26);
                    units += static_cast<char16_t>(u'a' + i % 26);
                }
                // The loop above stops before i reaches length, so the sequence at the end is
                // added here. This is also the only place that adds it for length 0.
                if (at == length)
                {
                    utf8 += sequence.Utf8;
                    units += sequence.Units;
                }
                ASSERT_EQ(Units(QELUnicodeString(utf8.data(), utf8.size())), units)
                    << "length " << length << " at " << at;
            }
        }
    }
}

struct NarrowCase
{
    const char* name;
    std::u16string units;
    std::string utf8;
};

class NarrowForm : public testing::TestWithParam<NarrowCase>
{
};

TEST_P(NarrowForm, IsUtf8WithReplacementForLoneSurrogates)
{
    const NarrowCase& c = GetParam();
    QELUnicodeString text = FromUnits(c.units);
    // This comparison stops at a NUL, so a case with an embedded NUL would be checked in full only
    // by the ToUTF8 line after it.
    EXPECT_STREQ(text.CastToCharPtr(), c.utf8.c_str());
    EXPECT_EQ(text.ToUTF8(), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(QELUnicodeString, NarrowForm,
                         testing::Values(NarrowCase{"Ascii", u"<a x=\"1\">", "<a x=\"1\">"},
                                         NarrowCase{"Bmp", u"\u00E9\u4E2D", "\xC3\xA9\xE4\xB8\xAD"},
                                         NarrowCase{"Supplementary", u"\U0001F600", "\xF0\x9F\x98\x80"},
                                         NarrowCase{"LoneHigh", u"a\xD83Dz", "a\xEF\xBF\xBDz"},
                                         NarrowCase{"LoneLowAtEnd", u"a\xDE00", "a\xEF\xBF\xBD"},
                                         NarrowCase{"SwappedPair", u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},
                                         NarrowCase{"Empty", u"", ""}),
                         [](const testing::TestParamInfo<NarrowCase>& param) { return std::string(param.param.name); });

TEST(QELUnicodeString, NarrowFormsStayValidTogetherAndAfterCopiesDie)
{
    QELUnicodeString a("first"), b("second"), c("third \xC3\xA9"), d("fourth");
    // All four pointers are taken before one is read. A conversion buffer shared between strings
    // would leave earlier pointers showing later text.
    const char* narrow[] = {a.CastToCharPtr(), b.CastToCharPtr(), c.CastToCharPtr(), d.CastToCharPtr()};
    {
        QELUnicodeString copy(a);
        // The same address, not just the same text: the narrow form belongs to the shared buffer,
        // so a copy does not make its own.
        EXPECT_EQ(copy.CastToCharPtr(), narrow[0]);
    }
    // The copy is gone by now, and its end must not have freed the narrow form the original still
    // uses.
    EXPECT_STREQ(narrow[0], "first");
    EXPECT_STREQ(narrow[1], "second");
    EXPECT_STREQ(narrow[2], "third \xC3\xA9");
    EXPECT_STREQ(narrow[3], "fourth");
}

TEST(QELUnicodeString, EqualityAndOrderFollowCodeUnits)
{
    // U+10000 is the higher code point, but its first unit D800 is below FFFF, so it sorts first.
    QELUnicodeString supplementary(u"\U00010000", 2); // D800 DC00
    QELUnicodeString lastBmp(u"\uFFFF", 1);
    EXPECT_TRUE(supplementary < lastBmp) << "order is by code units, not code points";
    EXPECT_FALSE(lastBmp < supplementary);

    // A NUL is an ordinary unit here. A comparison that stopped at it would find all three strings
    // equal.
    QELUnicodeString withNul(u"a\0b", 3), withNulLater(u"a\0c", 3), shortA(u"a", 1);
    EXPECT_NE(withNul, shortA);
    EXPECT_TRUE(shortA < withNul) << "a proper prefix comes first";
    EXPECT_TRUE(withNul < withNulLater);
    EXPECT_EQ(withNul, QELUnicodeString(u"a\0b", 3));
    EXPECT_FALSE(withNul < withNul);
    // A default string and one made from empty text are equal, however each came about.
    EXPECT_EQ(QELUnicodeString(), QELUnicodeString(""));
    EXPECT_TRUE(QELUnicodeString() < shortA);
}

struct CompareCase
{
    const char* name;
    std::u16string a;
    std::u16string b;
};

class ThreeWayCompare : public testing::TestWithParam<CompareCase>
{
};

// Compare agrees with the plain lexicographic order of the units, both ways round.
TEST_P(ThreeWayCompare, AgreesWithTheOrderOfCodeUnits)
{
    const CompareCase& test = GetParam();
    const QELUnicodeString a = FromUnits(test.a);
    const QELUnicodeString b = FromUnits(test.b);
    // The standard string serves as the reference: char16_t is unsigned, so its order is that of
    // the code units.
    const int expected = test.a < test.b ? -1 : (test.b < test.a ? 1 : 0);
    // Compare is held only to the sign of its result, so it may return a difference instead of -1
    // or 1.
    const auto sign = [](int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); };
    EXPECT_EQ(sign(QELUnicodeString::Compare(a, b)), expected);
    EXPECT_EQ(sign(QELUnicodeString::Compare(b, a)), -expected);
    EXPECT_EQ(a < b, expected < 0);
    EXPECT_EQ(QELUnicodeString::Compare(a, a), 0);
}

// Several pairs target shortcuts that compare many units at once. U+0201 is above U+0102, yet in
// little-endian memory its first byte is 01 against 02, so a bytewise comparison would reverse
// them. FFFF read as signed would fall below 0100. Others differ at the end of a block, past the
// last whole block, or only in length.
INSTANTIATE_TEST_SUITE_P(QELUnicodeString, ThreeWayCompare,
                         testing::Values(CompareCase{"BothEmpty", u"", u""}, CompareCase{"EmptyFirst", u"", u"a"},
                                         CompareCase{"ProperPrefix", u"{urn:x}a", u"{urn:x}ab"},
                                         CompareCase{"ProperPrefixOfAWholeBlock", u"abcd", u"abcde"},
                                         CompareCase{"DifferInTheFirstUnit", u"b=\"1\"", u"a=\"2\""},
                                         CompareCase{"DifferInsideTheSecondBlock", u"{urn:qel:x}status",
                                                     u"{urn:qel:x}priority"},
                                         CompareCase{"DifferInTheLastUnitOfABlock", u"abcdefgh", u"abcdefgi"},
                                         CompareCase{"DifferInTheTail", u"abcdefghij", u"abcdefghik"},
                                         CompareCase{"HighUnitsCompareUnsigned", u"ab\uFFFF", u"ab\u0100"},
                                         CompareCase{"LowByteOrderIsNotByteOrder", u"\u0201", u"\u0102"},
                                         CompareCase{"SurrogatesBelowLastBmpUnit", u"x\U00010000", u"x\uFFFF"},
                                         CompareCase{"EqualLongStrings", u"{http://www.w3.org/2000/xmlns/}p=\"u\"",
                                                     u"{http://www.w3.org/2000/xmlns/}p=\"u\""}),
                         [](const testing::TestParamInfo<CompareCase>& param) { return param.param.name; });

TEST(QELUnicodeString, ConcatJoinsStringsLiteralsAndUnitRuns)
{
    const QELUnicodeString name("p:x");
    // Four units: U+00E9, the NUL, and the two surrogates of U+1F600. With 3, 2 and 1 units around
    // them the joined text has ten.
    const QELUnicodeString value(u"\u00E9\0\U0001F600", 4);
    const QELUnicodeString joined = QELUnicodeString::Concat({name, u"=\"", value, u"\""});
    EXPECT_EQ(Units(joined), std::u16string(u"p:x=\"\u00E9\0\U0001F600\"", 10));
    EXPECT_EQ(joined.ConvertToUCChar()[joined.GetLengthInChar()], u'\0');

    const QELUnicodeString empty;
    EXPECT_EQ(Units(QELUnicodeString::Concat({empty, u"", empty})), u"");
    EXPECT_EQ(Units(QELUnicodeString::Concat({})), u"");
    EXPECT_EQ(Units(QELUnicodeString::Concat({empty, name, empty})), u"p:x");
    // The piece taken from the middle of this run has no NUL at its end, so only its count can
    // stop the join after x and y.
    const QELUCChar run[] = u"wxyz";
    EXPECT_EQ(Units(QELUnicodeString::Concat({QELUnicodeStringPiece(run + 1, 2), name})), u"xyp:x");
    // A null piece adds nothing, even with a count of five, and the pieces after it are still
    // joined.
    EXPECT_EQ(Units(QELUnicodeString::Concat({QELUnicodeStringPiece(nullptr, 5), u"a"})), u"a");

    QELUnicodeString self("ab");
    // Both pieces point into the string being assigned to, so the result must be complete before
    // the old buffer is let go.
    self = QELUnicodeString::Concat({self, self});
    EXPECT_EQ(Units(self), u"abab");
    EXPECT_STREQ(self.CastToCharPtr(), "abab");
}

TEST(QELUnicodeString, AssignUtf8ReusesOnlyABufferNoOtherStringShares)
{
    QELUnicodeString text("a longer text than the next ones");
    const QELUCChar* buffer = text.ConvertToUCChar();
    // Asking for the narrow form now means that one exists when the units are replaced; a stale
    // one would show after the assignment.
    EXPECT_STREQ(text.CastToCharPtr(), "a longer text than the next ones");
    // Five bytes become four units, which fit in the present buffer.
    text.AssignUtf8("caf\xC3\xA9", 5);
    EXPECT_EQ(Units(text), u"caf\u00E9");
    EXPECT_EQ(text.ConvertToUCChar(), buffer) << "large enough and not shared: reused";
    EXPECT_STREQ(text.CastToCharPtr(), "caf\xC3\xA9") << "the narrow form follows";

    // This second holder rules out reuse: writing in place would change the constant copy as well.
    const QELUnicodeString kept = text;
    text.AssignUtf8("xyz", 3);
    EXPECT_EQ(Units(text), u"xyz");
    EXPECT_EQ(Units(kept), u"caf\u00E9") << "a shared buffer is left to its other holders";
    EXPECT_NE(text.ConvertToUCChar(), kept.ConvertToUCChar());

    // Forty units do not fit where three were just stored, so this covers growth after the string
    // left the shared buffer.
    text.AssignUtf8("a text longer than the buffer it has now", 40);
    EXPECT_EQ(Units(text), u"a text longer than the buffer it has now");
    text.AssignUtf8("", 0);
    EXPECT_TRUE(text.IsEmpty());
    // Null counts as empty input whatever the count says, and replaces what the string held.
    text.AssignUtf8(nullptr, 4);
    EXPECT_TRUE(text.IsEmpty());
}

TEST(QELUnicodeString, IsSharedTellsWhetherOtherStringsHoldTheBuffer)
{
    QELUnicodeString text("x");
    EXPECT_FALSE(text.IsShared());
    {
        // Sharing is seen from both sides, and ends for the original as soon as this copy leaves
        // the scope.
        const QELUnicodeString copy = text;
        EXPECT_TRUE(text.IsShared());
        EXPECT_TRUE(copy.IsShared());
    }
    EXPECT_FALSE(text.IsShared());
    EXPECT_FALSE(QELUnicodeString().IsShared());
}

TEST(QELUnicodeString, ThreadsAskingForOneNarrowFormGetTheSameOne)
{
    for (int round = 0; round < 20; ++round)
    {
        // A new string in each round, so its narrow form does not exist yet and the threads
        // compete to make it.
        const QELUnicodeString shared("caf\xC3\xA9 au lait");
        // One slot for each thread, sized up front so that the references the threads hold stay
        // valid.
        std::vector<const char*> seen(4, nullptr);
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < seen.size(); ++t)
            threads.emplace_back([copy = shared, &slot = seen[t]] { slot = copy.CastToCharPtr(); });
        for (std::thread& thread : threads)
            thread.join();
        for (const char* narrow : seen)
        {
            // The threads' copies are gone, but this string still holds the buffer, so the
            // pointers they stored can be read.
            EXPECT_EQ(narrow, shared.CastToCharPtr());
            EXPECT_STREQ(narrow, "caf\xC3\xA9 au lait");
        }
    }
}

TEST(QELUnicodeString, CopiesSharedAcrossThreadsAreReleasedOnce)
{
    // Each thread drops its copies while others still hold theirs; the last one frees.
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::thread> threads;
        {
            // Leaves its scope while the threads may still be running, so the main thread's
            // release can come before, between or after theirs.
            const QELUnicodeString shared = QELUnicodeString::Concat({u"shared ", u"text"});
            for (int t = 0; t < 4; ++t)
                threads.emplace_back(
                    [copy = shared]
                    {
                        for (int i = 0; i < 1000; ++i)
                        {
                            // Takes and drops one more hold in each pass, which keeps the holder
                            // count changing on four threads at once.
                            QELUnicodeString again = copy;
                            EXPECT_EQ(Units(again), u"shared text");
                        }
                    });
        }
        for (std::thread& thread : threads)
            thread.join();
    }
}

TEST(QELUnicodeString, AppendLeavesCopiesAlone)
{
    QELUnicodeString original("abc");
    QELUnicodeString copy(original);
    copy.Append("d");
    EXPECT_EQ(original.ToUTF8(), "abc");
    EXPECT_EQ(copy.ToUTF8(), "abcd");

    QELUnicodeString self("xy");
    // The source is the buffer that is being extended, so its units must still be readable if
    // growing moves them.
    self.Append(self);
    EXPECT_EQ(self.ToUTF8(), "xyxy");
    // The same for a source inside the buffer: two units from index 1 of xyxy are yx, which gives
    // xyxyyx.
    self.Append(self.ConvertToUCChar() + 1, 2);
    EXPECT_EQ(self.ToUTF8(), "xyxyyx");

    QELUnicodeString empty;
    empty.Append(original);
    EXPECT_EQ(empty, original);
}

TEST(QELUnicodeString, AppendInvalidatesTheNarrowForm)
{
    QELUnicodeString text("ab");
    // With room for ten units the append need not change buffers, so the narrow form must be
    // dropped because the text changed, not because the buffer did.
    text.Reserve(10);
    EXPECT_STREQ(text.CastToCharPtr(), "ab");
    text.Append("c");
    EXPECT_STREQ(text.CastToCharPtr(), "abc");
}

TEST(QELUnicodeString, SubStringClampsToTheString)
{
    QELUnicodeString text("xmlns:p");
    EXPECT_EQ(text.SubString(6, 1).ToUTF8(), "p");
    EXPECT_EQ(text.SubString(6, 100).ToUTF8(), "p");
    EXPECT_EQ(text.SubString(7, 1).ToUTF8(), "");
    EXPECT_EQ(text.SubString(0, 7).ToUTF8(), "xmlns:p");
    EXPECT_EQ(text.SubString(8, 1).ToUTF8(), "");
    // A negative start moves to 0 and the count is kept whole, so two units come back rather than
    // none.
    EXPECT_EQ(text.SubString(-3, 2).ToUTF8(), "xm");
    // A negative count gives an empty string, not the rest of the text.
    EXPECT_EQ(text.SubString(2, -1).ToUTF8(), "");
}

TEST(QELUnicodeString, SearchSubStringFindsTheFirstOccurrenceAtOrAfterStart)
{
    QELUnicodeString text("xmlns:a:b");
    // The text has nine units. An empty needle is found at 9, just past the last unit, but not at
    // 10. Starting on a match finds that match, as with b at 8, and a needle longer than the text
    // is never found.
    struct
    {
        const char* needle;
        int start;
        int expected;
    } cases[] = {{"xmlns", 0, 0}, {":", 0, 5}, {":", 6, 7},  {":", 8, -1},  {"b", 8, 8},
                 {"b", 9, -1},    {"", 9, 9},  {"", 10, -1}, {"zz", 0, -1}, {"xmlns:a:b!", 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(text.SearchSubString(c.needle, c.start, QELSearchForward), c.expected)
            << c.needle << " from " << c.start;
    EXPECT_EQ(QELUnicodeString().SearchSubString("x", 0, QELSearchForward), -1);
}

TEST(QELUnicodeString, ConvertToUCCharIsNulTerminated)
{
    QELUnicodeString empty;
    EXPECT_EQ(empty.ConvertToUCChar()[0], u'\0');
    QELUnicodeString text("ab");
    EXPECT_EQ(text.ConvertToUCChar()[2], u'\0');
}

// ------------------------------------------------------------ lengths beyond an int

// A string of 2^31 units or more is refused before a unit is read: the counts below
// are fakes over a one-unit text, so reaching the units would crash or read wild.
struct TooLongCase
{
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; each one makes
    // a single request that must be refused.
    void (*make)();
};

// GoogleTest finds this by argument lookup and uses it to show the parameter by name instead of as
// raw bytes.
void PrintTo(const TooLongCase& c, std::ostream* os) { *os << c.name; }

constexpr std::size_t kFirstTooLong = QELUnicodeString::kLongest + 1;
static_assert(kFirstTooLong == std::size_t(1) << 31, "the first length an int cannot hold");

// The append and concat cases that reach the boundary use parts that are each short enough, 1 and
// kLongest units; only their sum is 2^31. So the check must cover the total, not just the part
// being added.
const TooLongCase kTooLongCases[] = {
    {"Units", [] { QELUnicodeString text(u"x", kFirstTooLong); }},
    {"AppendReachingTheBoundary",
     []
     {
         QELUnicodeString text("a");
         text.Append(u"x", QELUnicodeString::kLongest);
     }},
    {"AppendToAnEmptyString",
     []
     {
         QELUnicodeString text;
         text.Append(u"x", kFirstTooLong);
     }},
    {"ConcatReachingTheBoundary",
     [] {
         QELUnicodeString::Concat({u"a", QELUnicodeStringPiece(u"x", QELUnicodeString::kLongest)});
     }},
    {"ConcatWrappingTheSumRound",
     []
     {
         // Half the range of size_t. Two halves wrap to 0 and the last piece makes 1, so a check
         // made only on the finished sum would let this through.
         const std::size_t half = std::size_t(1) << (8 * sizeof(std::size_t) - 1);
         QELUnicodeString::Concat({QELUnicodeStringPiece(u"x", half), QELUnicodeStringPiece(u"x", half), u"a"});
     }},
};

class TooLongStrings : public testing::TestWithParam<TooLongCase>
{
};

// The exception type matters: another exception, or none, fails the test.
TEST_P(TooLongStrings, AreRefusedAsAnAllocationThatCannotBeMade) { EXPECT_THROW(GetParam().make(), std::bad_alloc); }

INSTANTIATE_TEST_SUITE_P(Cases, TooLongStrings, testing::ValuesIn(kTooLongCases),
                         [](const testing::TestParamInfo<TooLongCase>& param) { return param.param.name; });
