// Moved subtrees: an only-in-first and an only-in-second difference of equal subtrees become one.
#include "support/ListedDifferences.h"
#include <QelXmlTools/Compare.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using qelxml::Comparison;
using qelxml::Document;
using qelxml::Options;

// Takes the default options and lifts the limit on the list. A move needs this: its halves may lie
// far apart, and with the defaults a comparison ends at its first difference, before a second half
// could join it.
Options All()
{
    Options options;
    options.maxDifferences = 0;
    return options;
}

// "kind path1 -> path2" for each difference.
std::vector<std::string> Listed(const std::string& first, const std::string& second, const Options& options = All())
{
    // Each path counts positions in its own document, so one node can be i[1] on the left and i[4]
    // on the right.
    const Comparison comparison =
        qelxml::Compare(Document::Bytes(first, "1.xml"), Document::Bytes(second, "2.xml"), options);
    return ListedDifferences(comparison, " -> ");
}

struct MovedCase
{
    const char* name;
    const char* first;
    const char* second;
    // For a one-sided difference the other path tells where the node would stand. In
    // AChangedNodeIsNoMove, A is missing before j[1]; the new a comes after the first document's
    // last child, so the parent l[1] is named instead.
    std::vector<std::string> expected;
};

class Moves : public ::testing::TestWithParam<MovedCase>
{
};

TEST_P(Moves, AreOneDifferenceFromWhereToWhere)
{
    EXPECT_EQ(Listed(GetParam().first, GetParam().second), GetParam().expected);
}

// In TiesPairInDocumentOrder both A items leave the front and come back behind k. The first pairs
// with the first and the second with the second, and the paths read alike on both sides because a
// position counts siblings of the same name, not j and k.
INSTANTIATE_TEST_SUITE_P(
    Table, Moves,
    ::testing::Values(MovedCase{"FirstItemToTheEnd",
                                "<l><i>A</i><i>B</i><i>C</i><i>D</i></l>",
                                "<l><i>B</i><i>C</i><i>D</i><i>A</i></l>",
                                {"moved /l[1]/i[1] -> /l[1]/i[4]"}},
                      MovedCase{"LastItemToTheFront",
                                "<l><i>A</i><i>B</i><i>C</i><i>D</i></l>",
                                "<l><i>D</i><i>A</i><i>B</i><i>C</i></l>",
                                {"moved /l[1]/i[4] -> /l[1]/i[1]"}},
                      MovedCase{"ToAnotherParent",
                                "<r><x><i>A</i><k/></x><y><k/></y></r>",
                                "<r><x><k/></x><y><k/><i>A</i></y></r>",
                                {"moved /r[1]/x[1]/i[1] -> /r[1]/y[1]/i[1]"}},
                      MovedCase{"TiesPairInDocumentOrder",
                                "<l><i>A</i><i>A</i><j/><k/></l>",
                                "<l><j/><k/><i>A</i><i>A</i></l>",
                                {"moved /l[1]/i[1] -> /l[1]/i[1]", "moved /l[1]/i[2] -> /l[1]/i[2]"}},
                      MovedCase{"AChangedNodeIsNoMove",
                                "<l><i>A</i><j/><k/></l>",
                                "<l><j/><k/><i>a</i></l>",
                                {"only-in-first /l[1]/i[1] -> /l[1]/j[1]", "only-in-second /l[1] -> /l[1]/i[1]"}},
                      MovedCase{"WhatPairsNotStaysOnOneSide",
                                "<l><i>A</i><i>B</i><j/></l>",
                                "<l><j/><i>A</i></l>",
                                {"moved /l[1]/i[1] -> /l[1]/i[1]", "only-in-first /l[1]/i[2] -> /l[1]/j[1]"}}),
    [](const ::testing::TestParamInfo<MovedCase>& parameter) { return std::string(parameter.param.name); });

TEST(MovesUnderOptions, CountEqualUnderTheRelaxations)
{
    // The moved i holds a comment in one document and none in the other, so the subtrees are equal
    // only while comments are skipped. The line breaks around j would be differences of their own
    // without the second option.
    Options options = All();
    options.ignoreComments = true;
    options.ignoreWhitespace = true;
    EXPECT_EQ(Listed("<l><i>A<!--x--></i>\n<j/>\n<k/></l>", "<l><j/><k/><i>A</i></l>", options),
              std::vector<std::string>{"moved /l[1]/i[1] -> /l[1]/i[1]"});
}

TEST(MovesUnderOptions, PairSubtreesThatMatchThroughPlaceholders)
{
    // The subtrees differ as text, ${qel.number} against 7, and become a move because the
    // placeholder matches the number.
    Options options = All();
    options.placeholders = true;
    EXPECT_EQ(Listed("<l><i>${qel.number}</i><j/><k/></l>", "<l><j/><k/><i>7</i></l>", options),
              std::vector<std::string>{"moved /l[1]/i[1] -> /l[1]/i[1]"});
}

TEST(MovesInACutList, AreTheStartOfTheWholeList)
{
    // The move's second half comes after both text differences: a list of two still pairs it.
    const char* first = "<r><l><i>A</i><j/><k/></l><t>1</t><u>1</u></r>";
    // In document order come the loss of i from l, the texts of t and u, and the new i at the end
    // of r.
    const char* second = "<r><l><j/><k/></l><t>2</t><u>2</u><i>A</i></r>";
    const std::vector<std::string> all = Listed(first, second);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], "moved /r[1]/l[1]/i[1] -> /r[1]/i[1]");
    Options two = All();
    two.maxDifferences = 2;
    const Comparison cut = qelxml::Compare(Document::Bytes(first, "1.xml"), Document::Bytes(second, "2.xml"), two);
    EXPECT_EQ(Listed(first, second, two), std::vector<std::string>(all.begin(), all.begin() + 2));
    // The text of u is left out of the list of two, so the comparison has to say it was cut.
    EXPECT_FALSE(cut.complete);
}

TEST(MovesWithTheFirstDifferenceOnly, DoNotHappen)
{
    // No options are given, so the comparison ends at its first difference and the second half of
    // the move is not looked for.
    const Comparison comparison = qelxml::Compare(Document::Bytes("<l><i>A</i><j/></l>", "1.xml"),
                                                  Document::Bytes("<l><j/><i>A</i></l>", "2.xml"));
    ASSERT_EQ(comparison.differences.size(), 1u);
    EXPECT_NE(comparison.differences[0].kind, qelxml::DifferenceKind::Moved);
    EXPECT_STREQ(qelxml::KindName(qelxml::DifferenceKind::Moved), "moved");
}

} // namespace
