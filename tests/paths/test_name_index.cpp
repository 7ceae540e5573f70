#include "paths/NameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One parent's children: each name with the number of its namespace URI.
struct Child
{
    std::u16string name;
    std::uint32_t uri;
};

// Counts the children into index and returns the count Add gave each.
std::vector<std::uint32_t> CountChildren(NameIndex& index, const std::vector<Child>& children)
{
    std::vector<std::uint32_t> counts;
    for (const Child& child : children)
        counts.push_back(index.Add(child.name, child.uri));
    return counts;
}

TEST(NameIndex, CountsSiblingsByNameWhateverTheirOrder)
{
    NameIndex index;
    EXPECT_EQ(CountChildren(index, {{u"a", 0}, {u"b", 0}, {u"a", 0}, {u"c", 0}, {u"b", 0}, {u"b", 0}}),
              (std::vector<std::uint32_t>{1, 1, 2, 1, 2, 3}));
    EXPECT_EQ(index.LastName(), u"b");
    EXPECT_EQ(index.LastCount(), 3u);
}

// An index reused by the next parent at its level starts every count, URI and last name afresh,
// whether the names it held are the same, fewer, others, or too many to scan.
TEST(NameIndex, NextParentCountsAfreshAfterClear)
{
    struct Case
    {
        const char* what;
        std::vector<Child> first;
        std::vector<Child> second;
        std::vector<std::uint32_t> secondCounts;
    };
    std::vector<Child> many;
    for (char16_t name = u'a'; name <= u'l'; ++name)
        many.push_back({std::u16string(1, name), 0});
    const std::vector<Case> cases = {
        {"same names", {{u"a", 0}, {u"b", 0}, {u"c", 0}}, {{u"a", 0}, {u"b", 0}, {u"c", 0}, {u"a", 0}}, {1, 1, 1, 2}},
        {"other order", {{u"a", 0}, {u"b", 0}, {u"c", 0}}, {{u"c", 0}, {u"a", 0}, {u"c", 0}}, {1, 1, 2}},
        {"new names", {{u"a", 0}, {u"b", 0}}, {{u"x", 0}, {u"b", 0}, {u"y", 0}, {u"x", 0}}, {1, 1, 1, 2}},
        {"past the scan", many, {{u"l", 0}, {u"a", 0}, {u"l", 0}}, {1, 1, 2}},
        {"kept names make room",
         {{u"a", 0}, {u"b", 0}, {u"c", 0}, {u"d", 0}, {u"e", 0}, {u"f", 0}},
         {{u"c", 0}, {u"gg", 0}, {u"h", 0}, {u"i", 0}, {u"c", 0}, {u"gg", 0}, {u"a", 0}, {u"i", 0}},
         {1, 1, 1, 1, 2, 2, 1, 2}},
        {"second URI", {{u"a", 1}, {u"a", 2}}, {{u"a", 2}, {u"a", 2}}, {1, 2}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        NameIndex index;
        CountChildren(index, test.first);
        index.Clear();
        EXPECT_EQ(index.LastName(), u"");
        EXPECT_EQ(index.LastCount(), 0u);
        EXPECT_EQ(CountChildren(index, test.second), test.secondCounts);
        const Child& last = test.second.back();
        EXPECT_EQ(index.LastCountInItsNamespace(), test.secondCounts.back());
        EXPECT_EQ(index.CountOfExpandedName(last.uri, last.name), test.secondCounts.back());
    }
}

TEST(NameIndex, NamesOfAnEarlierParentCountNothingByNamespace)
{
    NameIndex index;
    CountChildren(index, {{u"p:a", 1}, {u"q:a", 1}, {u"b", 0}});
    index.Clear();
    CountChildren(index, {{u"b", 0}, {u"q:a", 2}});
    // The local name a in URI 1 was only in the earlier parent; in URI 2 only q:a counts.
    EXPECT_EQ(index.CountOfExpandedName(1, u"a"), 0u);
    EXPECT_EQ(index.CountOfExpandedName(2, u"a"), 1u);
    EXPECT_EQ(index.LastURI(), 2u);
}

} // namespace
