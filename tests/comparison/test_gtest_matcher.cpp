/*
 * Tests the GoogleTest matcher for XML from both sides: which texts it accepts under given
 * options, and the exact words it gives when it rejects one. Explain runs a matcher by hand with a
 * listener, so that the explanation can be compared as a string.
 */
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

TEST(IsEquivalentXml, ExplainsADocumentThatCannotBeRead)
{
    // Column 4 is just past the three characters of <a>.
    EXPECT_EQ(Explain(IsEquivalentXml("<a/>"), "<a>"), "cannot compare: actual:1:4: no element found");
}

} // namespace
