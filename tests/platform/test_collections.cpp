/*
 * Checks the two collections that the rest of the code stores pointers and strings in: one keeps
 * bare addresses, the other its own copies of strings. Both are read at positions from 1 to
 * Size(), and other positions throw QELIndexError. The tests follow entries through growth,
 * copying, moving and emptying, then sort string lists of many lengths and starting orders. Sorted
 * results are checked against a second sort, a known sequence or the order of neighbours, with one
 * comparison function shared by the QuickSort tests.
 */
#include "runtime/QELErrors.h"
#include "runtime/QELRawCollPV.h"
#include "string/QELListValQELUnicodeString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives the sort a negative, zero or positive answer using only the strings' own == and <, so the
// expected order is whatever those operators define.
int CompareStrings(const QELUnicodeString* a, const QELUnicodeString* b)
{
    if (*a == *b)
        return 0;
    return *a < *b ? -1 : 1;
}

// Ending each string with a semicolon keeps empty strings and boundaries visible: "" followed by
// "a" gives ";a;", while an empty list gives "".
std::string Joined(const QELListValQELUnicodeString& list)
{
    std::string joined;
    for (int i = 1; i <= list.Size(); ++i)
        joined += list[i].ToUTF8() + ";";
    return joined;
}
} // namespace

TEST(QELRawCollPV, HoldsPointersAtOneBasedPositions)
{
    int a = 1, b = 2;
    QELRawCollPV collection(0);
    EXPECT_EQ(collection.Size(), 0);
    // Append returns the position of the new entry, which is also the new size.
    EXPECT_EQ(collection.Append(&a), 1);
    EXPECT_EQ(collection.Append(&b), 2);
    EXPECT_EQ(collection[1], &a);
    EXPECT_EQ(collection[2], &b);
    // The index operator gives access to the slot itself, so an entry can be replaced in place,
    // and null is a valid entry that still counts towards the size.
    collection[1] = nullptr;
    EXPECT_EQ(collection[1], nullptr);
    EXPECT_THROW(collection[0], QELIndexError);
    EXPECT_THROW(collection[3], QELIndexError);
    collection.RemoveAll(QELCollec::FreeMemory);
    EXPECT_EQ(collection.Size(), 0);
    EXPECT_THROW(collection[1], QELIndexError);
}

TEST(QELRawCollPV, GrowsWithoutLosingEntriesAndShowsThemInOrder)
{
    std::vector<int> values(100000);
    // All three starting capacities are far below 100000, so each run has to move its entries to
    // larger storage. ASSERT stops at the first wrong entry instead of reporting thousands.
    for (int initialCapacity : {0, 1, 100})
    {
        QELRawCollPV collection(initialCapacity);
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(collection.Append(&values[i]), static_cast<int>(i + 1));
        ASSERT_EQ(collection.Size(), static_cast<int>(values.size()));
        for (int position = 1; position <= collection.Size(); ++position)
        {
            ASSERT_EQ(collection[position], &values[static_cast<std::size_t>(position - 1)]);
            // Entries() is the zero-based view of the same slots: position 1 is Entries()[0].
            ASSERT_EQ(collection.Entries()[position - 1], collection[position]);
        }
        collection.RemoveAll(QELCollec::KeepMemory);
        EXPECT_EQ(collection.Size(), 0);
        // After KeepMemory the next entry must land at position 1 again, not behind the removed
        // ones.
        collection.Append(&values[7]);
        EXPECT_EQ(collection[1], &values[7]);
        collection.RemoveAll(QELCollec::FreeMemory);
        EXPECT_EQ(collection.Size(), 0);
        EXPECT_EQ(collection.Entries(), nullptr);
        EXPECT_THROW(collection[1], QELIndexError);
    }
}

TEST(QELRawCollPV, DestructionLeavesPointeesAlone)
{
    // The unique_ptr owns the int and outlives the collection; a collection that deleted its
    // entries would leave this pointer dangling and cause a second delete.
    auto pointee = std::make_unique<int>(7);
    {
        auto collection = std::make_unique<QELRawCollPV>(4);
        collection->Append(pointee.get());
    }
    EXPECT_EQ(*pointee, 7);
}

TEST(QELListValQELUnicodeString, CopiesOnAppendAndComparesPairwise)
{
    QELUnicodeString text("a");
    QELListValQELUnicodeString list;
    list.Append(text);
    // Changing the source after the append shows that the list holds a copy.
    text = "changed";
    EXPECT_EQ(list[1].ToUTF8(), "a");
    EXPECT_THROW(list[0], QELIndexError);
    EXPECT_THROW(list[2], QELIndexError);

    QELListValQELUnicodeString same;
    same.Append("a");
    EXPECT_TRUE(list == same);
    same.Append("b");
    EXPECT_FALSE(list == same) << "sizes differ";
    // The lists are now {a, c} and {a, b}: equal in size and first entry, so only the second pair
    // can decide.
    list.Append("c");
    EXPECT_FALSE(list == same) << "second entries differ";

    QELListValQELUnicodeString assigned;
    assigned = same;
    EXPECT_TRUE(assigned == same);
    assigned.RemoveAll(QELCollec::FreeMemory);
    EXPECT_EQ(assigned.Size(), 0);
    EXPECT_EQ(same.Size(), 2);
}

// A list in lent room: strings past the room move to the heap, moves leave the room
// empty, copies and assignments get storage of their own; the room is never freed.
TEST(QELListValQELUnicodeString, LentRoomHoldsStringsUntilTheyOutgrowIt)
{
    // Against a room of four, the counts cover an empty list, a partly filled room, an exactly
    // full one and an overflow.
    for (int count : {0, 1, 3, 4, 9})
    {
        // Raw bytes, aligned for the strings built in them. They are declared before the list so
        // that they outlive it.
        alignas(QELUnicodeString) unsigned char room[4 * sizeof(QELUnicodeString)];
        QELListValQELUnicodeString list(room, 4);
        std::string expected;
        for (int i = 0; i < count; ++i)
        {
            ASSERT_EQ(list.Append(QELUnicodeString(std::to_string(i).c_str())), i + 1);
            expected += std::to_string(i) + ";";
        }
        EXPECT_EQ(Joined(list), expected);

        QELListValQELUnicodeString copy(list);
        QELListValQELUnicodeString assigned;
        assigned.Append("old");
        assigned = list;
        EXPECT_EQ(Joined(copy), expected);
        EXPECT_EQ(Joined(assigned), expected);

        alignas(QELUnicodeString) unsigned char otherRoom[2 * sizeof(QELUnicodeString)];
        // With room for two, counts 0 and 1 fit, while 3, 4 and 9 do not.
        QELListValQELUnicodeString intoRoom(std::move(copy), otherRoom, 2);
        EXPECT_EQ(Joined(intoRoom), expected) << "strings that do not fit take the heap storage along";
        EXPECT_EQ(copy.Size(), 0);

        QELListValQELUnicodeString moved(std::move(list));
        EXPECT_EQ(Joined(moved), expected);
        EXPECT_EQ(list.Size(), 0);
        // A moved-from list must stay usable, and the move assignment below must then replace
        // "again" rather than add to it.
        list.Append("again");
        EXPECT_EQ(Joined(list), "again;");
        list = std::move(moved);
        EXPECT_EQ(Joined(list), expected);
        EXPECT_EQ(moved.Size(), 0);
        list.RemoveAll(QELCollec::FreeMemory);
        list.Append("after");
        EXPECT_EQ(Joined(list), "after;");
    }
}

TEST(QELListValQELUnicodeString, SortByUnitsOrdersAsTheUnitComparisonDoes)
{
    // Strings that share first units or are prefixes of others, some alike past their first
    // words of four units, or with units above ASCII, around the short-list length.
    const std::vector<std::string> pool = {"b=\"2\"",
                                           "a",
                                           "ab",
                                           "",
                                           "x:b",
                                           "x:a",
                                           "x:a=",
                                           "B",
                                           "{u}x",
                                           "{urn:a}x=\"2\"",
                                           "{urn:a}x=\"1\"",
                                           "{urn:a}x",
                                           "{urn:b}x",
                                           "caf\xC3\xA9=1",
                                           "cafe=1",
                                           "{urn:a}x=\"10\""};
    for (int count = 0; count <= 30; ++count)
    {
        QELListValQELUnicodeString list;
        // Steps of 5 through 16 entries visit each one once before repeating (0, 5, 10, 15, 4,
        // ...), so lists longer than 16 also contain duplicates.
        for (int i = 0; i < count; ++i)
            list.Append(pool[static_cast<std::size_t>(i * 5) % pool.size()].c_str());
        // The copy is taken before sorting, so both sorts start from the same order.
        QELListValQELUnicodeString byComparison = list;
        list.SortByUnits();
        byComparison.QuickSort(CompareStrings);
        ASSERT_EQ(Joined(list), Joined(byComparison)) << count;
    }
}

TEST(QELListValQELUnicodeString, QuickSortOrdersAscending)
{
    QELListValQELUnicodeString list;
    for (const char* text : {"b=\"2\"", "a=\"1\"", "{u}x=\"v\"", "a=\"1\"", "A=\"0\""})
        list.Append(text);
    list.QuickSort(CompareStrings);
    // Capitals sort before small letters and the brace after them; the repeated string must appear
    // twice.
    EXPECT_EQ(Joined(list), "A=\"0\";a=\"1\";a=\"1\";b=\"2\";{u}x=\"v\";");
}

TEST(QELListValQELUnicodeString, QuickSortOrdersEveryPermutationOfShortLists)
{
    // Short lists take their own path; every arrangement of up to seven strings, with
    // repeats, must come out ascending.
    const std::vector<std::string> pool = {"b", "a", "{u}x", "a", "ab", "", "B"};
    for (std::size_t count = 0; count <= pool.size(); ++count)
    {
        std::vector<std::string> texts(pool.begin(), pool.begin() + static_cast<long>(count));
        // next_permutation reaches every arrangement only when it starts from the ascending one.
        // The two "a" entries count as alike, so seven strings give 7!/2 = 2520 arrangements.
        std::sort(texts.begin(), texts.end());
        const std::vector<std::string> sorted = texts;
        // The body runs before the test, so the empty list is sorted once too.
        do
        {
            QELListValQELUnicodeString list;
            for (const std::string& text : texts)
                list.Append(text.c_str());
            list.QuickSort(CompareStrings);
            std::string expected;
            for (const std::string& text : sorted)
                expected += text + ";";
            ASSERT_EQ(Joined(list), expected);
        } while (std::next_permutation(texts.begin(), texts.end()));
    }
}

TEST(QELListValQELUnicodeString, QuickSortOrdersListsAroundTheShortListLength)
{
    for (int count = 8; count <= 40; ++count)
    {
        QELListValQELUnicodeString list;
        // 7919 is a prime above 40, so it shares no factor with count and the numbers are a
        // shuffle of 0 to count - 1 without repeats. For count 8 they are 0, 7, 6, 5, 4, 3, 2, 1.
        for (int i = 0; i < count; ++i)
            list.Append(std::to_string((i * 7919) % count).c_str());
        list.QuickSort(CompareStrings);
        ASSERT_EQ(list.Size(), count);
        // Neighbours are compared as text, where "10" comes before "2", so a numeric check would
        // fail here.
        for (int i = 1; i < count; ++i)
            ASSERT_LE(CompareStrings(&list[i], &list[i + 1]), 0) << count << " strings";
    }
}

TEST(QELListValQELUnicodeString, QuickSortHandlesLargeSortedReversedAndEqualInput)
{
    // Sorted, reversed and equal inputs are the classic cases that drive a simple quicksort to
    // quadratic time or deep recursion.
    const int count = 20000;
    QELListValQELUnicodeString ascending, descending, equal;
    for (int i = 0; i < count; ++i)
    {
        char name[16];
        // Zero padding makes text order match number order, and the seven characters with their
        // terminator fit the buffer.
        std::snprintf(name, sizeof name, "a%06d", i);
        ascending.Append(name);
        std::snprintf(name, sizeof name, "a%06d", count - 1 - i);
        descending.Append(name);
        equal.Append("same");
    }
    for (QELListValQELUnicodeString* list : {&ascending, &descending, &equal})
    {
        list->QuickSort(CompareStrings);
        for (int i = 1; i < list->Size(); ++i)
            ASSERT_LE(CompareStrings(&(*list)[i], &(*list)[i + 1]), 0);
    }
    // Both lists were built from the same 20000 names, so equality also shows that no string was
    // lost or duplicated, which the neighbour check can't tell.
    EXPECT_TRUE(ascending == descending);
}
