#include <QelXmlTools/gtest.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using qelxml::testing::IsEquivalentXml;

std::string Explain(const ::testing::Matcher<const std::string&>& matcher, const std::string& actual)
{
    ::testing::StringMatchResultListener listener;
    EXPECT_FALSE(matcher.MatchAndExplain(actual, &listener));
    return listener.str();
}

TEST(IsEquivalentXml, MatchesEquivalentDocuments)
{
    EXPECT_THAT(std::string("<a y='2' x='1'/>"), IsEquivalentXml("<a x='1' y='2'></a>"));
    qelxml::Options relaxed = qelxml::testing::AllDifferences();
    relaxed.ignoreWhitespace = relaxed.ignoreComments = true;
    EXPECT_THAT(std::string("<a>\n  <!-- note -->\n  <b/>\n</a>"), IsEquivalentXml("<a><b/></a>", relaxed));
    EXPECT_THAT(std::string("<a><b/></a>"), ::testing::Not(IsEquivalentXml("<a><c/></a>")));
}

TEST(IsEquivalentXml, ExplainsEachDifferenceWithBothPlaces)
{
    qelxml::Options first;
    const std::string message = Explain(IsEquivalentXml("<a>\n<b>x</b></a>", first), "<a>\n<b>y</b></a>");
    EXPECT_EQ(message, "first difference:\n"
                       "  text: expected 2:4 /a[1]/b[1]/text()[1] \"x\" | actual 2:4 /a[1]/b[1]/text()[1] \"y\"");
}

TEST(IsEquivalentXml, ReadsPlaceholdersInTheExpectedDocument)
{
    EXPECT_THAT(std::string("<a at='2027-01-03T00:00:00Z'><b>7</b><c><d/></c></a>"),
                IsEquivalentXml("<a at='${qel.datetime}'><b>${qel.number}</b><c>${qel.ignore}</c></a>"));
    EXPECT_EQ(
        Explain(IsEquivalentXml("<a>${qel.number}</a>"), "<a>seven</a>"),
        "1 difference:\n  text: expected 1:4 /a[1]/text()[1] \"${qel.number}\" | actual 1:4 /a[1]/text()[1] \"seven\"");
}

TEST(IsEquivalentXml, ExplainsADocumentThatCannotBeRead)
{
    EXPECT_EQ(Explain(IsEquivalentXml("<a/>"), "<a>"), "cannot compare: actual:1:4: no element found");
}

} // namespace
