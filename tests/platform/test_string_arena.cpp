/*
 * Checks strings carved from an arena's chunks against strings built on the heap, and checks when
 * those chunks are given back. Tests that watch chunk lifetime read the live chunk count first and
 * compare later counts with that baseline, so chunks already held elsewhere do no harm. A string
 * keeps its chunk alive by itself: the arena may die first, and the chunk goes once the last
 * string in it is dropped, on whichever thread that happens. Lengths up to kLongestCarved are
 * carved; longer ones take the heap path.
 */
#include "QELPlatformExtensions.h"
#include "string/QELUnicodeString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Copies by length rather than up to the first NUL, so a string with an embedded NUL is compared
// whole.
std::u16string Units(const QELUnicodeString& text)
{
    return std::u16string(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

// Signed, so that sums and comparisons with a baseline stay free of unsigned wrap.
long Chunks() { return static_cast<long>(QELChunkHeap::Count()); }

TEST(QELChunkHeap, ChunksAreAlignedToTheirSizeAndCounted)
{
    const long before = Chunks();
    void* first = QELChunkHeap::Allocate();
    void* second = QELChunkHeap::Allocate();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Chunks(), before + 2);
    for (void* chunk : {first, second})
    {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk) % QELChunkHeap::kChunkBytes, 0u);
        char* bytes = static_cast<char*>(chunk);
        // Touching the first and the last byte shows that the full kChunkBytes can be written, not
        // just the start.
        bytes[0] = 1;
        bytes[QELChunkHeap::kChunkBytes - 1] = 2;
        // An address inside a chunk leads back to its start, which is how a string's chunk can be
        // found from its units; the last byte is the edge case.
        EXPECT_EQ(QELChunkHeap::ChunkOf(bytes + 12345), chunk);
        EXPECT_EQ(QELChunkHeap::ChunkOf(bytes + QELChunkHeap::kChunkBytes - 1), chunk);
    }
    QELChunkHeap::Free(first);
    QELChunkHeap::Free(second);
    QELChunkHeap::Free(nullptr);
    EXPECT_EQ(Chunks(), before);
}

TEST(QELUnicodeStringArena, MakesStringsThatBehaveLikeAnyOther)
{
    QELUnicodeStringArena arena;
    // The count is in units: the text has four units but takes five bytes in UTF-8, as the narrow
    // form below shows.
    const QELUnicodeString made = arena.Make(u"caf\u00E9", 4);
    EXPECT_EQ(Units(made), u"caf\u00E9");
    EXPECT_EQ(made, QELUnicodeString("caf\xC3\xA9"));
    EXPECT_STREQ(made.CastToCharPtr(), "caf\xC3\xA9");
    EXPECT_EQ(made.ConvertToUCChar()[4], u'\0');

    const QELUnicodeString name("p:x");
    // The piece with an explicit count carries the NUL through: 3 + 2 + 3 + 1 gives the nine units
    // expected.
    const QELUnicodeString joined = arena.Concat({name, u"=\"", QELUnicodeStringPiece(u"v\0w", 3), u"\""});
    EXPECT_EQ(Units(joined), std::u16string(u"p:x=\"v\0w\"", 9));
    EXPECT_EQ(Units(arena.Concat({})), u"");
    // A null source gives an empty string even when the count is not zero.
    EXPECT_EQ(Units(arena.Make(nullptr, 3)), u"");

    // Copies share; changing one leaves the other, in place or not.
    QELUnicodeString copy = joined;
    copy.Append(u"!", 1);
    EXPECT_EQ(Units(copy), std::u16string(u"p:x=\"v\0w\"!", 10));
    EXPECT_EQ(Units(joined), std::u16string(u"p:x=\"v\0w\"", 9));
    QELUnicodeString only = arena.Make(u"abc", 3);
    only.Append(u"def", 3);
    EXPECT_EQ(Units(only), u"abcdef");
}

TEST(QELUnicodeStringArena, AllocatedStringsAreWhatTheCallerWrites)
{
    QELUnicodeStringArena arena;
    // The last length lies past the carving limit, so the contract of Allocate is checked on both
    // of its paths.
    for (std::size_t count : {std::size_t(1), std::size_t(5), QELUnicodeStringArena::kLongestCarved,
                              QELUnicodeStringArena::kLongestCarved + 10})
    {
        QELUCChar* units = nullptr;
        // The length is fixed here, before the units exist; the caller fills them through the
        // second argument and the string sees them without a further call.
        const QELUnicodeString text = arena.Allocate(count, units);
        ASSERT_NE(units, nullptr);
        for (std::size_t i = 0; i < count; ++i)
            units[i] = static_cast<QELUCChar>(u'a' + i % 26);
        ASSERT_EQ(static_cast<std::size_t>(text.GetLengthInChar()), count);
        EXPECT_EQ(text.ConvertToUCChar()[count], u'\0');
        EXPECT_EQ(text.ConvertToUCChar()[count - 1], static_cast<QELUCChar>(u'a' + (count - 1) % 26));
    }
    // Starts out as a non-null pointer, so finding null afterwards proves that Allocate(0) cleared
    // it.
    QELUCChar* none = reinterpret_cast<QELUCChar*>(&arena);
    EXPECT_TRUE(arena.Allocate(0, none).IsEmpty());
    EXPECT_EQ(none, nullptr);
}

TEST(QELUnicodeStringArena, DecodedStringsMatchTheHeapDecoderAndGiveBackTheirUnusedRoom)
{
    struct Case
    {
        const char* Name;
        std::string Utf8;
    };
    // The ill-formed text is split into two literals because a hex escape takes every hex digit
    // after it: the letter c would otherwise become part of \x80. The last two cases stand on
    // either side of the carving limit.
    const std::vector<Case> cases = {
        {"ascii", "plain text of some length, longer than sixteen bytes"},
        {"two-byte", "caf\xC3\xA9 \xC3\xA9t\xC3\xA9"},
        {"three-byte", "\xE6\x9D\xB1\xE4\xBA\xAC \xE2\x82\xAC"},
        {"supplementary", "\xF0\x9F\x98\x80 ok"},
        {"ill-formed", "a\xC3(b\xED\xA0\x80"
                       "c\xF4\x90\x80\x80\xFF"},
        {"embedded NUL", std::string("a\0b", 3)},
        {"longest carved", std::string(QELUnicodeStringArena::kLongestCarved, 'q')},
        {"too long to carve", std::string(QELUnicodeStringArena::kLongestCarved + 1, 'r')},
    };
    QELUnicodeStringArena arena;
    std::vector<QELUnicodeString> made;
    for (const Case& c : cases)
        made.push_back(arena.DecodeUtf8(c.Utf8.data(), c.Utf8.size()));
    // A string carved after each shows that the room given back holds no other string.
    const QELUnicodeString after = arena.Make(u"after", 5);
    // Checking starts only once all strings are made, so a later string written over an earlier
    // one would show up here.
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const QELUnicodeString expected(cases[i].Utf8.data(), cases[i].Utf8.size());
        EXPECT_EQ(Units(made[i]), Units(expected)) << cases[i].Name;
        EXPECT_EQ(made[i].ConvertToUCChar()[made[i].GetLengthInChar()], u'\0') << cases[i].Name;
        // The choice to carve rests on the byte count, known before decoding. It bounds the
        // result, since UTF-8 never yields more units than it has bytes.
        EXPECT_EQ(made[i].IsCarved(), cases[i].Utf8.size() <= QELUnicodeStringArena::kLongestCarved) << cases[i].Name;
    }
    EXPECT_EQ(Units(after), u"after");
    EXPECT_TRUE(arena.DecodeUtf8("", 0).IsEmpty());
    EXPECT_TRUE(arena.DecodeUtf8(nullptr, 4).IsEmpty());
    EXPECT_FALSE(QELUnicodeString("heap").IsCarved());
    EXPECT_FALSE(QELUnicodeString().IsCarved());
}

TEST(QELUnicodeStringArena, DecodedStringsTakeTheRoomOfTheirUnitsOnly)
{
    // Twelve bytes decode to four units: two such strings lie closer together than two
    // strings of twelve units do.
    const auto gap = [](const QELUnicodeString& first, const QELUnicodeString& second)
    {
        // Subtracts addresses as integers, because the two strings are not parts of one array. The
        // second must lie above the first, or the unsigned result wraps to a huge value.
        return reinterpret_cast<std::uintptr_t>(second.ConvertToUCChar()) -
               reinterpret_cast<std::uintptr_t>(first.ConvertToUCChar());
    };
    QELUnicodeStringArena arena;
    const std::string text = "\xE6\x9D\xB1\xE4\xBA\xAC\xE5\x80\x89\xE5\xBA\xAB";
    const QELUnicodeString first = arena.DecodeUtf8(text.data(), text.size());
    const QELUnicodeString second = arena.DecodeUtf8(text.data(), text.size());
    // Twelve units are what the twelve bytes could need at worst, so this pair shows the spacing
    // without any room given back.
    const std::u16string twelve(text.size(), u'w');
    const QELUnicodeString third = arena.Make(twelve.data(), twelve.size());
    const QELUnicodeString fourth = arena.Make(twelve.data(), twelve.size());
    ASSERT_EQ(first.GetLengthInChar(), 4);
    EXPECT_LT(gap(first, second), gap(third, fourth)) << "the unused room was not given back";
    EXPECT_EQ(Units(first), Units(second));
}

TEST(QELUnicodeStringArena, LongStringsComeFromTheHeap)
{
    QELUnicodeStringArena arena;
    // Read after the arena is built, so that only what Make does is measured.
    const long before = Chunks();
    const std::u16string longText(QELUnicodeStringArena::kLongestCarved + 1, u'x');
    const QELUnicodeString made = arena.Make(longText.data(), longText.size());
    EXPECT_EQ(Units(made), longText);
    EXPECT_EQ(Chunks(), before) << "no chunk for a string the arena does not carve";
}

TEST(QELUnicodeStringArena, StringsOutliveTheArenaAndTheirChunksGoWithTheLastOfThem)
{
    const long before = Chunks();
    std::vector<QELUnicodeString> kept;
    {
        QELUnicodeStringArena arena;
        // Enough strings for several chunks.
        const std::u16string text(1000, u'y');
        // Each text has 2000 bytes of units, so the units alone fill more than five chunks,
        // whatever headers add.
        for (std::size_t i = 0; i < 6 * QELChunkHeap::kChunkBytes / 2000; ++i)
            kept.push_back(arena.Make(text.data(), text.size()));
        EXPECT_GE(Chunks(), before + 5);
    }
    EXPECT_GE(Chunks(), before + 5) << "the strings still hold their chunks";
    for (const QELUnicodeString& text : kept)
        ASSERT_EQ(text.GetLengthInChar(), 1000);
    // Strings were carved in order, so dropping the older half empties whole chunks. Dropping
    // scattered strings could leave each chunk with a survivor.
    kept.erase(kept.begin(), kept.begin() + static_cast<long>(kept.size() / 2));
    EXPECT_LT(Chunks(), before + 5);
    kept.clear();
    EXPECT_EQ(Chunks(), before);
}

TEST(QELUnicodeStringArena, StringsThatFillAChunkExactlyStayInsideIt)
{
    // 23 units take 64 bytes with their header, which the room of a chunk holds a whole
    // number of times: the last one ends where the chunk ends.
    QELUnicodeStringArena arena;
    const std::u16string text(23, u'z');
    std::vector<QELUnicodeString> strings;
    // Enough strings for over three chunks, so the exact fit at a chunk's end is met several
    // times.
    for (std::size_t i = 0; i < 3 * (QELChunkHeap::kChunkBytes / 64) + 5; ++i)
        strings.push_back(arena.Make(text.data(), text.size()));
    for (const QELUnicodeString& made : strings)
    {
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(made.ConvertToUCChar());
        // The second address is that of the terminator, 46 bytes after the first unit, so the NUL
        // must lie in the same chunk too.
        ASSERT_EQ(QELChunkHeap::ChunkOf(made.ConvertToUCChar()),
                  QELChunkHeap::ChunkOf(reinterpret_cast<const void*>(start + 2 * 23)))
            << "a string crosses the end of its chunk";
        ASSERT_EQ(Units(made), text);
    }
}

TEST(QELUnicodeStringArena, StringsMayBeDroppedOnOtherThreads)
{
    const long before = Chunks();
    std::vector<QELUnicodeString> strings;
    {
        QELUnicodeStringArena arena;
        for (int i = 0; i < 20000; ++i)
            strings.push_back(arena.Make(u"shared across threads", 21));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        // Four slices of 5000 cover the 20000 strings. The copies are made here, before the thread
        // starts, so no thread reads the shared vector.
        std::vector<QELUnicodeString> share(strings.begin() + t * 5000, strings.begin() + (t + 1) * 5000);
        threads.emplace_back(
            [part = std::move(share)]() mutable
            {
                for (const QELUnicodeString& text : part)
                    EXPECT_EQ(Units(text), u"shared across threads");
                part.clear();
            });
    }
    // Runs while the threads may still be reading or dropping their copies, so the last holder of
    // a string can be on any thread.
    strings.clear();
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(Chunks(), before);
}
TEST(QELUnicodeStringArena, StringsOf2To31UnitsOrMoreAreRefusedBeforeAUnitIsTouched)
{
    // Fake counts over a one-unit text: reaching the units would read or write wild.
    const std::size_t tooLong = QELUnicodeString::kLongest + 1;
    // The top bit of size_t: two such counts add up to zero, and with the final piece a plain sum
    // would come to one unit.
    const std::size_t half = std::size_t(1) << (8 * sizeof(std::size_t) - 1);
    QELUnicodeStringArena arena;
    QELUCChar* units = nullptr;
    EXPECT_THROW(arena.Allocate(tooLong, units), std::bad_alloc);
    // The out pointer is left as it was when Allocate throws.
    EXPECT_EQ(units, nullptr);
    EXPECT_THROW(arena.Make(u"x", tooLong), std::bad_alloc);
    EXPECT_THROW(arena.Concat({u"a", QELUnicodeStringPiece(u"x", QELUnicodeString::kLongest)}), std::bad_alloc);
    EXPECT_THROW(arena.Concat({QELUnicodeStringPiece(u"x", half), QELUnicodeStringPiece(u"x", half), u"a"}),
                 std::bad_alloc);
    // A refused request leaves the arena usable.
    EXPECT_EQ(Units(arena.Make(u"still carves", 12)), u"still carves");
}
} // namespace
