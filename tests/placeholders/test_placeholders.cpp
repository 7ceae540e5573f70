// Placeholders in the first document, through qelxml::Compare.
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
using qelxml::Verdict;

// Whitespace, Normalized, UnorderedItems, UnorderedByContent and IgnoringStamp start from these
// options and add one setting each, so a case shows how placeholders behave beside that setting
// alone.
Options WithPlaceholders()
{
    Options options;
    // Zero lifts the limit on reported differences: NumberRefusesOtherText, for one, expects its
    // attribute and its text to be listed from a single run.
    options.maxDifferences = 0;
    options.placeholders = true;
    return options;
}

// The order of the arguments matters: placeholders are read in expected, which becomes document
// one, and are plain text in actual. The two file names come back in failure->name and in the
// classic report, so the tests that compare those depend on them.
Comparison CompareTexts(const std::string& expected, const std::string& actual, const Options& options)
{
    return qelxml::Compare(Document::Bytes(expected, "expected.xml"), Document::Bytes(actual, "actual.xml"), options);
}

struct PlaceholderCase
{
    const char* name;
    const char* expected;
    const char* actual;
    Options options;
    // Each entry is a kind of difference and a path on the first document's side. A node found
    // only in the second document has no such path, so its parent's stands in, as in
    // only-in-second /r[1]. An empty list means the documents agree.
    std::vector<std::string> differences;
};

class Placeholders : public ::testing::TestWithParam<PlaceholderCase>
{
};

TEST_P(Placeholders, MatchWhatTheyStandFor)
{
    const PlaceholderCase& test = GetParam();
    const Comparison comparison = CompareTexts(test.expected, test.actual, test.options);
    // The streamed message is evaluated just when the check fails, which is when the verdict is
    // Failed and there is a failure to read. The ASSERT form then ends the test before the
    // differences are compared.
    ASSERT_NE(comparison.verdict, Verdict::Failed) << comparison.failure->message;
    EXPECT_EQ(ListedFirstSides(comparison), test.differences);
}

Options Whitespace()
{
    Options options = WithPlaceholders();
    options.ignoreWhitespace = true;
    return options;
}

Options Normalized()
{
    Options options = WithPlaceholders();
    // The regular expression is tried on the normalized value: "  a \n b " becomes "a b" first,
    // and only then matches the whole of the pattern a b.
    options.normalizeSpace = true;
    return options;
}

Options UnorderedItems()
{
    Options options = WithPlaceholders();
    // Pairs the children of l by their id instead of their place, so the first item with id 2 and
    // ignored content meets the second item of the other document.
    options.unordered.push_back({"l", "@id"});
    return options;
}

Options UnorderedByContent()
{
    Options options = WithPlaceholders();
    // An empty key pairs the children of l by what they contain. In the case that uses it both
    // items hold a date-time placeholder, so n, with its a or b, is what tells them apart, and the
    // placeholder must match while the pairs are being found.
    options.unordered.push_back({"l", ""});
    return options;
}

Options IgnoringStamp()
{
    Options options = WithPlaceholders();
    // The stamp element in the case holds ${qel.bad}, which would otherwise fail the comparison as
    // malformed. An ignored node is left out before that matters, and it need not be present in
    // the second document either.
    options.ignore = {"//stamp"};
    return options;
}

// Leaves placeholders at its default, so ${qel.ignore} is compared character by character with the
// other text.
Options Off()
{
    Options options;
    options.maxDifferences = 0;
    return options;
}

// An ignored text may match no text at all, but it does not cover an element beside it, while an
// element whose whole content is the placeholder matches any subtree and still has its name and
// attributes compared. A pattern runs to the last closing marks: ${qel.matches(a\)}b)} holds a\)}b
// and matches a)}b. It counts characters, not bytes or UTF-16 units: .{3} matches three characters
// of two, three and four UTF-8 bytes. A doubled dollar sign stands for one literal one, so
// $${qel.ignore} matches just the text ${qel.ignore}.
INSTANTIATE_TEST_SUITE_P(
    Table, Placeholders,
    ::testing::Values(
        PlaceholderCase{"IgnoredTextMatchesAnyText", "<r>${qel.ignore}</r>", "<r>anything</r>", WithPlaceholders(), {}},
        PlaceholderCase{
            "IgnoredTextMatchesNone", "<r><a/>${qel.ignore}<b/></r>", "<r><a/><b/></r>", WithPlaceholders(), {}},
        PlaceholderCase{"IgnoredTextIsNoElement",
                        "<r><a/>${qel.ignore}</r>",
                        "<r><a/><b/></r>",
                        WithPlaceholders(),
                        {"only-in-second /r[1]"}},
        PlaceholderCase{"IgnoredAttributeMatchesAnyValue",
                        "<r a='${qel.ignore}' b='1'/>",
                        "<r b='1' a='x'/>",
                        WithPlaceholders(),
                        {}},
        PlaceholderCase{"IgnoredAttributeMustStillBeThere",
                        "<r a='${qel.ignore}'/>",
                        "<r/>",
                        WithPlaceholders(),
                        {"attribute-only-in-first /r[1]/@a"}},
        PlaceholderCase{"IgnoredContentMatchesAWholeSubtree",
                        "<r><items>${qel.ignore}</items><n>1</n></r>",
                        "<r><items><i>1</i>text<i><j/></i></items><n>1</n></r>",
                        WithPlaceholders(),
                        {}},
        PlaceholderCase{"IgnoredContentMatchesEmpty",
                        "<r><items> ${qel.ignore} </items></r>",
                        "<r><items/></r>",
                        WithPlaceholders(),
                        {}},
        PlaceholderCase{"IgnoredContentKeepsTheAttributes",
                        "<r><items n='1'>${qel.ignore}</items></r>",
                        "<r><items n='2'><i/></items></r>",
                        WithPlaceholders(),
                        {"attribute-value /r[1]/items[1]/@n"}},
        PlaceholderCase{"IgnoredContentKeepsTheName",
                        "<r><items>${qel.ignore}</items></r>",
                        "<r><things><i/></things></r>",
                        WithPlaceholders(),
                        {"only-in-first /r[1]/items[1]", "only-in-second /r[1]"}},
        PlaceholderCase{"NumberMatchesDecimalNumbers",
                        "<r a='${qel.number}'><n>${qel.number}</n></r>",
                        "<r a='-1.5e3'><n> 42 </n></r>",
                        WithPlaceholders(),
                        {}},
        PlaceholderCase{"NumberRefusesOtherText",
                        "<r a='${qel.number}'><n>${qel.number}</n></r>",
                        "<r a='1,5'><n>NaN</n></r>",
                        WithPlaceholders(),
                        {"attribute-value /r[1]/@a", "text /r[1]/n[1]/text()[1]"}},
        PlaceholderCase{"RegexMatchesTheWholeValue",
                        "<r id='${qel.matches(R-\\d{2})}'><a>${qel.matches([a-z]+)}</a><b>${qel.matches(x|y)}</b></r>",
                        "<r id='R-12'><a>abc</a><b>y</b></r>",
                        WithPlaceholders(),
                        {}},
        PlaceholderCase{"RegexIsAnchoredAtBothEnds",
                        "<r id='${qel.matches(R-\\d{2})}'><b>${qel.matches(x|y)}</b></r>",
                        "<r id='R-123'><b>xy</b></r>",
                        WithPlaceholders(),
                        {"attribute-value /r[1]/@id", "text /r[1]/b[1]/text()[1]"}},
        PlaceholderCase{
            "RegexHoldingTheClosingMarks", "<r>${qel.matches(a\\)}b)}</r>", "<r>a)}b</r>", WithPlaceholders(), {}},
        PlaceholderCase{"RegexSeesUnicodeCharacters",
                        "<r>${qel.matches(.{3})}</r>",
                        "<r>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</r>",
                        WithPlaceholders(),
                        {}},
        PlaceholderCase{"DateTimeMatchesXsdDateTimes",
                        "<r at='${qel.datetime}'><t>${qel.datetime}</t></r>",
                        "<r at='2027-01-03T19:22:00Z'><t>2024-02-29T23:59:59.125+05:30</t></r>",
                        WithPlaceholders(),
                        {}},
        PlaceholderCase{"DateTimeRefusesImpossibleDates",
                        "<r at='${qel.datetime}'><t>${qel.datetime}</t></r>",
                        "<r at='2023-02-29T00:00:00'><t>2027-01-03</t></r>",
                        WithPlaceholders(),
                        {"attribute-value /r[1]/@at", "text /r[1]/t[1]/text()[1]"}},
        PlaceholderCase{"EscapedOpeningIsLiteral",
                        "<r a='$${qel.ignore}'>$${qel.number}</r>",
                        "<r a='${qel.ignore}'>${qel.number}</r>",
                        WithPlaceholders(),
                        {}},
        PlaceholderCase{"EscapedOpeningMatchesOnlyItself",
                        "<r>$${qel.ignore}</r>",
                        "<r>anything</r>",
                        WithPlaceholders(),
                        {"text /r[1]/text()[1]"}},
        PlaceholderCase{"OffTheyAreText", "<r>${qel.ignore}</r>", "<r>anything</r>", Off(), {"text /r[1]/text()[1]"}},
        PlaceholderCase{"WithIgnoredWhitespace",
                        "<r>\n  <a>${qel.ignore}</a>\n  <b>\n    ${qel.number}\n  </b>\n</r>",
                        "<r><a>x</a><b>7</b></r>",
                        Whitespace(),
                        {}},
        PlaceholderCase{"WithNormalizedSpaceTheRegexSeesTheNormalizedValue",
                        "<r>${qel.matches(a b)}</r>",
                        "<r>  a \n b </r>",
                        Normalized(),
                        {}},
        PlaceholderCase{"WithAnUnorderedRule",
                        "<l><i id='2'>${qel.ignore}</i><i id='1' at='${qel.datetime}'/></l>",
                        "<l><i id='1' at='2027-01-01T00:00:00Z'/><i id='2'>two</i></l>",
                        UnorderedItems(),
                        {}},
        PlaceholderCase{"WithAnUnorderedRuleByContent",
                        "<l><i><n>a</n><t>${qel.datetime}</t></i><i><n>b</n><t>${qel.datetime}</t></i></l>",
                        "<l><i><n>b</n><t>2027-01-02T00:00:00</t></i><i><n>a</n><t>2027-01-01T00:00:00</t></i></l>",
                        UnorderedByContent(),
                        {}},
        PlaceholderCase{"WithAnIgnoreRule",
                        "<r><stamp>${qel.bad}</stamp><a>${qel.number}</a></r>",
                        "<r><a>1</a></r>",
                        IgnoringStamp(),
                        {}}),
    [](const ::testing::TestParamInfo<PlaceholderCase>& parameter) { return std::string(parameter.param.name); });

struct MalformedCase
{
    const char* name;
    const char* expected;
    std::uint32_t line;
    std::uint32_t column;
    // Only the beginning of the expected message; a case may give as much of it as it needs to pin
    // down.
    const char* message;
};

class MalformedPlaceholders : public ::testing::TestWithParam<MalformedCase>
{
};

TEST_P(MalformedPlaceholders, FailDocumentOneAtTheirNode)
{
    const MalformedCase& test = GetParam();
    // The second document is the same bare root in each case, as a malformed placeholder has to
    // give Failed and not a list of differences.
    const Comparison comparison = CompareTexts(test.expected, "<r/>", WithPlaceholders());
    // Must stop the test when it does not hold, since the lines after it read through failure.
    ASSERT_EQ(comparison.verdict, Verdict::Failed);
    EXPECT_EQ(comparison.failure->document, 1);
    EXPECT_EQ(comparison.failure->name, "expected.xml");
    EXPECT_EQ(comparison.failure->line, test.line);
    EXPECT_EQ(comparison.failure->column, test.column);
    // Cutting the message to the length of the expected text makes this a test of its beginning. A
    // shorter message is left whole by substr and so still fails to match.
    EXPECT_EQ(comparison.failure->message.substr(0, std::string(test.message).size()), test.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MalformedPlaceholders,
    ::testing::Values(MalformedCase{"InsideText", "<r>\n  <a>id ${qel.ignore}</a></r>", 2, 6,
                                    "malformed placeholder in 'id ${qel.ignore}'"},
                      MalformedCase{"UnknownName", "<r><a>${qel.whatever}</a></r>", 1, 7,
                                    "malformed placeholder in '${qel.whatever}'"},
                      MalformedCase{"InAnAttribute", "<r>\n<a b='x${qel.number}'/></r>", 2, 1,
                                    "malformed placeholder in 'x${qel.number}'"},
                      MalformedCase{"UnclosedRegex", "<r>${qel.matches(a</r>", 1, 4, "malformed placeholder"},
                      MalformedCase{"RegexThatDoesNotCompile", "<r>${qel.matches(a(b)}</r>", 1, 4,
                                    "invalid regular expression in placeholder '${qel.matches(a(b)}': missing )"},
                      MalformedCase{"BackreferencesAreNotOffered", "<r>${qel.matches((a)\\1)}</r>", 1, 4,
                                    "invalid regular expression"}),
    [](const ::testing::TestParamInfo<MalformedCase>& parameter) { return std::string(parameter.param.name); });

// Different, and not Failed, is the point here: even the unclosed ${qel.bad is harmless on this
// side, because nothing there is parsed as a placeholder.
TEST(PlaceholdersInTheSecondDocument, AreOrdinaryText)
{
    EXPECT_EQ(CompareTexts("<r>x</r>", "<r>${qel.ignore}</r>", WithPlaceholders()).verdict, Verdict::Different);
    EXPECT_EQ(CompareTexts("<r/>", "<r>${qel.bad</r>", WithPlaceholders()).verdict, Verdict::Different);
}

TEST(PlaceholdersForTheFirstDifference, GiveTheClassicReportOfWhatIsLeft)
{
    // Keeps the default maxDifferences, unlike WithPlaceholders, so the comparison reports the
    // first difference alone.
    Options options;
    options.placeholders = true;
    const Comparison same = CompareTexts("<r a='${qel.ignore}'>${qel.number}</r>", "<r a='1'>2</r>", options);
    EXPECT_EQ(same.verdict, Verdict::Equivalent);
    const Comparison different =
        CompareTexts("<r a='${qel.ignore}'><b>${qel.number}</b></r>", "<r a='1'><b>two</b></r>", options);
    ASSERT_EQ(different.differences.size(), 1u);
    // The positions are those of the differing texts: in the first document <r a='${qel.ignore}'>
    // takes 21 columns and <b> three more, so the text starts at 25; in the second they take 9 and
    // 3, which gives 13. The report shows the placeholder as it was written.
    EXPECT_EQ(different.ClassicReport(),
              "Files are different:\nexpected.xml(1,25) : \"${qel.number}\"\nactual.xml(1,13) : \"two\"\n");
}

} // namespace
