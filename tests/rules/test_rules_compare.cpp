#include <QelXmlTools/Compare.h>

#include "support/PatchRoundTrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using qelxml::Compare;
using qelxml::Comparison;
using qelxml::Document;
using qelxml::Options;
using qelxml::Verdict;

Comparison CompareTexts(const std::string& first, const std::string& second, const Options& options)
{
    return Compare(Document::Bytes(first, "1.xml"), Document::Bytes(second, "2.xml"), options);
}

// "kind path1 | path2" for each difference.
std::vector<std::string> Listed(const Comparison& comparison)
{
    std::vector<std::string> lines;
    for (const qelxml::Difference& difference : comparison.differences)
        lines.push_back(std::string(qelxml::KindName(difference.kind)) + " " +
                        (difference.first ? difference.first->path : "-") + " | " +
                        (difference.second ? difference.second->path : "-"));
    return lines;
}

Options All()
{
    Options options;
    options.maxDifferences = 0;
    return options;
}

struct RuleCase
{
    const char* name;
    const char* first;
    const char* second;
    Options options;
    std::vector<std::string> expected;
};

Options Ignoring(std::vector<std::string> patterns, bool nsAttributes = false)
{
    Options options = All();
    options.ignore = std::move(patterns);
    options.ignoreNsAttributes = nsAttributes;
    return options;
}

Options UnorderedBy(std::string pattern, std::string key, bool whitespace = false)
{
    Options options = All();
    options.unordered.push_back({std::move(pattern), std::move(key)});
    options.ignoreWhitespace = whitespace;
    return options;
}

Options Values(bool trim, bool normalize, std::optional<double> tolerance)
{
    Options options = All();
    options.trim = trim;
    options.normalizeSpace = normalize;
    options.numericTolerance = tolerance;
    return options;
}

class Rules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(Rules, ListTheDifferencesLeft)
{
    const RuleCase& rule = GetParam();
    const Comparison comparison = CompareTexts(rule.first, rule.second, rule.options);
    ASSERT_NE(comparison.verdict, Verdict::Failed) << comparison.failure->message;
    EXPECT_EQ(Listed(comparison), rule.expected);
    EXPECT_EQ(comparison.verdict, rule.expected.empty() ? Verdict::Equivalent : Verdict::Different);
}

// The edits of each pair under its rules turn its first document into its second.
TEST_P(Rules, PatchTurnsTheFirstIntoTheSecond)
{
    const RuleCase& pair = GetParam();
    ExpectPatchRoundTrips(pair.first, pair.second, pair.options);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Rules,
    ::testing::Values(
        RuleCase{"IgnoredAttributeAnywhere",
                 "<r generated='1'><a timestamp='1'/></r>",
                 "<r generated='2'><a timestamp='2'/></r>",
                 Ignoring({"//@timestamp", "@generated"}),
                 {}},
        RuleCase{"IgnoredAttributeOnlyWhereAnchored",
                 "<r><a id='1'/><b><a id='1'/></b></r>",
                 "<r><a id='2'/><b><a id='2'/></b></r>",
                 Ignoring({"/r/a/@id"}),
                 {"attribute-value /r[1]/b[1]/a[1]/@id | /r[1]/b[1]/a[1]/@id"}},
        RuleCase{"IgnoredElementAndItsSubtree",
                 "<report><generated>1<x/></generated><v>1</v></report>",
                 "<report><v>1</v><generated>2</generated></report>",
                 Ignoring({"/report/generated"}),
                 {}},
        RuleCase{"IgnoredElementByPredicate",
                 "<l><item type='volatile'>1</item><item type='fixed'>1</item></l>",
                 "<l><item type='fixed'>1</item><item type='volatile'>2</item></l>",
                 Ignoring({"item[@type='volatile']"}),
                 {}},
        RuleCase{"PredicateThatDoesNotMatchKeepsTheElement",
                 "<l><item type='fixed'>1</item></l>",
                 "<l><item type='fixed'>2</item></l>",
                 Ignoring({"item[@type='volatile']"}),
                 {"text /l[1]/item[1]/text()[1] | /l[1]/item[1]/text()[1]"}},
        RuleCase{"IgnoredSiblingStillCountsInPaths",
                 "<r><x/><a>1</a></r>",
                 "<r><a>2</a></r>",
                 Ignoring({"x"}),
                 {"text /r[1]/a[1]/text()[1] | /r[1]/a[1]/text()[1]"}},
        RuleCase{"StarAttributesLeaveDeclarations",
                 "<r xmlns:p='u' a='1'/>",
                 "<r xmlns:p='v' a='2'/>",
                 Ignoring({"r/@*"}),
                 {"attribute-value /r[1]/@xmlns:p | /r[1]/@xmlns:p"}},
        RuleCase{
            "IgnoreWithNsAttributes", "<r xmlns:p='u' a='1'/>", "<r xmlns:p='v' a='2'/>", Ignoring({"r/@*"}, true), {}},
        RuleCase{"UnorderedByKey",
                 "<l><i id='1'>a</i><i id='2'>b</i></l>",
                 "<l><i id='2'>b</i><i id='1'>a</i></l>",
                 UnorderedBy("l", "id"),
                 {}},
        RuleCase{"UnorderedByKeyFindsTheChange",
                 "<l><i id='1'>a</i><i id='2'>b</i></l>",
                 "<l><i id='2'>c</i><i id='1'>a</i></l>",
                 UnorderedBy("l", "id"),
                 {"text /l[1]/i[2]/text()[1] | /l[1]/i[1]/text()[1]"}},
        RuleCase{"UnorderedByKeyMissingOne",
                 "<l><i id='1'/><i id='2'/><i id='3'/></l>",
                 "<l><i id='3'/><i id='1'/></l>",
                 UnorderedBy("l", "id"),
                 {"only-in-first /l[1]/i[2] | /l[1]"}},
        RuleCase{"UnorderedDuplicates",
                 "<l><i>a</i><i>a</i><i>b</i></l>",
                 "<l><i>b</i><i>a</i><i>a</i></l>",
                 UnorderedBy("l", ""),
                 {}},
        RuleCase{"UnorderedDuplicatesCounted",
                 "<l><i>a</i><i>a</i></l>",
                 "<l><i>a</i></l>",
                 UnorderedBy("l", ""),
                 {"only-in-first /l[1]/i[2] | /l[1]"}},
        RuleCase{"UnorderedWithoutKeyPairsTheRestByName",
                 "<l><i>a</i><j/><i>b</i></l>",
                 "<l><i>c</i><j/><i>a</i></l>",
                 UnorderedBy("l", ""),
                 {"text /l[1]/i[2]/text()[1] | /l[1]/i[1]/text()[1]"}},
        RuleCase{"UnorderedWithBlankText",
                 "<l>\n  <i>a</i>\n  <i>b</i>\n</l>",
                 "<l><i>b</i><i>a</i></l>",
                 UnorderedBy("l", "", true),
                 {}},
        RuleCase{"UnorderedOnlyWhereSelected",
                 "<r><l><i>a</i><i>b</i></l><m><i>a</i><i>b</i></m></r>",
                 "<r><l><i>b</i><i>a</i></l><m><i>b</i><i>a</i></m></r>",
                 UnorderedBy("r/l", ""),
                 {"only-in-first /r[1]/m[1]/i[1] | /r[1]/m[1]/i[1]", "only-in-second /r[1]/m[1] | /r[1]/m[1]/i[2]"}},
        RuleCase{"TrimText",
                 "<r><a> 42 </a><b x=' 1'/></r>",
                 "<r><a>42</a><b x='1'/></r>",
                 Values(true, false, std::nullopt),
                 {"attribute-value /r[1]/b[1]/@x | /r[1]/b[1]/@x"}},
        RuleCase{"NormalizeTextAndAttributes",
                 "<r><a>a  b\n c</a><b x=' 1  2 '/></r>",
                 "<r><a>a b c</a><b x='1 2'/></r>",
                 Values(false, true, std::nullopt),
                 {}},
        RuleCase{"NumbersWithoutTolerance",
                 "<r><a>1.0</a><b x='-0'/><c>1e0</c><d>x</d></r>",
                 "<r><a>1.00</a><b x='0'/><c>1</c><d>x</d></r>",
                 Values(false, false, 0.0),
                 {}},
        RuleCase{"NumbersWithinTolerance",
                 "<r><a>1.0</a><b>2.0</b></r>",
                 "<r><a>1.004</a><b>2.1</b></r>",
                 Values(false, false, 0.01),
                 {"text /r[1]/b[1]/text()[1] | /r[1]/b[1]/text()[1]"}},
        RuleCase{"NaNIsNoNumber",
                 "<r><a>NaN</a></r>",
                 "<r><a>nan</a></r>",
                 Values(false, false, 0.0),
                 {"text /r[1]/a[1]/text()[1] | /r[1]/a[1]/text()[1]"}}),
    [](const ::testing::TestParamInfo<RuleCase>& parameter) { return std::string(parameter.param.name); });

TEST(RulesFirstDifference, RulesApplyWithOneDifferenceToo)
{
    Options options;
    options.ignore = {"//@timestamp"};
    const Comparison same = CompareTexts("<r timestamp='1'/>", "<r timestamp='2'/>", options);
    EXPECT_EQ(same.verdict, Verdict::Equivalent);
    const Comparison different = CompareTexts("<r timestamp='1'><a/></r>", "<r timestamp='2'><b/></r>", options);
    ASSERT_EQ(different.differences.size(), 1u);
    EXPECT_EQ(different.ClassicReport(), "Files are different:\n1.xml(1,18) : <a>\n2.xml(1,18) : <b>\n");
}

TEST(RulesOptions, AMalformedPatternFailsNamingItAndWhereItBreaks)
{
    Options options;
    options.ignore = {"item[@type=volatile]"};
    const Comparison comparison = CompareTexts("<a/>", "<a/>", options);
    ASSERT_EQ(comparison.verdict, Verdict::Failed);
    EXPECT_EQ(comparison.failure->document, 0);
    EXPECT_EQ(comparison.failure->message,
              "invalid ignore pattern 'item[@type=volatile]': expected a quoted value at column 12");
    EXPECT_EQ(qelxml::CheckOptions(options), comparison.failure->message);

    Options unordered;
    unordered.unordered.push_back({"list/@id", ""});
    EXPECT_EQ(qelxml::CheckOptions(unordered),
              "invalid unordered pattern 'list/@id': it must select elements, not attributes");
    Options tolerance;
    tolerance.numericTolerance = -1;
    EXPECT_TRUE(qelxml::CheckOptions(tolerance).has_value());
    EXPECT_FALSE(qelxml::CheckOptions(Options()).has_value());
}

} // namespace
