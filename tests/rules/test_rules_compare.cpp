#include "support/ListedDifferences.h"
#include <QelXmlTools/Compare.h>

#include "support/PatchRoundTrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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
    EXPECT_EQ(ListedDifferences(comparison), rule.expected);
    EXPECT_EQ(comparison.verdict, rule.expected.empty() ? Verdict::Equivalent : Verdict::Different);
}

// The edits of each pair under its rules turn its first document into its second.
TEST_P(Rules, PatchTurnsTheFirstIntoTheSecond)
{
    const RuleCase& pair = GetParam();
    ExpectPatchRoundTrips(pair.first, pair.second, pair.options);
}

INSTANTIATE_TEST_SUITE_P(Table, Rules,
                         ::testing::Values(RuleCase{"IgnoredAttributeAnywhere",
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
                                           RuleCase{"IgnoredElementCountsButNotItsContent",
                                                    "<r><meta><x/><x/></meta><x>1</x></r>",
                                                    "<r><meta><x/></meta><x>2</x></r>",
                                                    Ignoring({"//meta"}),
                                                    {"text /r[1]/x[1]/text()[1] | /r[1]/x[1]/text()[1]"}},
                                           RuleCase{"StarAttributesLeaveDeclarations",
                                                    "<r xmlns:p='u' a='1'/>",
                                                    "<r xmlns:p='v' a='2'/>",
                                                    Ignoring({"r/@*"}),
                                                    {"attribute-value /r[1]/@xmlns:p | /r[1]/@xmlns:p"}},
                                           RuleCase{"IgnoreWithNsAttributes",
                                                    "<r xmlns:p='u' a='1'/>",
                                                    "<r xmlns:p='v' a='2'/>",
                                                    Ignoring({"r/@*"}, true),
                                                    {}},
                                           RuleCase{"UnorderedByKey",
                                                    "<l><i id='1'>a</i><i id='2'>b</i></l>",
                                                    "<l><i id='2'>b</i><i id='1'>a</i></l>",
                                                    UnorderedBy("l", "@id"),
                                                    {}},
                                           RuleCase{"UnorderedByKeyFindsTheChange",
                                                    "<l><i id='1'>a</i><i id='2'>b</i></l>",
                                                    "<l><i id='2'>c</i><i id='1'>a</i></l>",
                                                    UnorderedBy("l", "@id"),
                                                    {"text /l[1]/i[2]/text()[1] | /l[1]/i[1]/text()[1]"}},
                                           RuleCase{"UnorderedByKeyMissingOne",
                                                    "<l><i id='1'/><i id='2'/><i id='3'/></l>",
                                                    "<l><i id='3'/><i id='1'/></l>",
                                                    UnorderedBy("l", "@id"),
                                                    {"only-in-first /l[1]/i[2] | /l[1]"}},
                                           RuleCase{"UnorderedDuplicateKeysPairInOrder",
                                                    "<l><i id='1'>a</i><i id='1'>b</i><i id='1'>c</i></l>",
                                                    "<l><i id='1'>a</i><i id='1'>b</i><i id='1'>d</i></l>",
                                                    UnorderedBy("l", "@id"),
                                                    {"text /l[1]/i[3]/text()[1] | /l[1]/i[3]/text()[1]"}},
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
                                                    {"moved /r[1]/m[1]/i[1] | /r[1]/m[1]/i[2]"}},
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
                         [](const ::testing::TestParamInfo<RuleCase>& parameter)
                         { return std::string(parameter.param.name); });

// Names compare by namespace URI (-p), declarations aside (-n), as for documents whose prefixes differ.
Options ByNamespace(Options options)
{
    options.ignorePrefix = true;
    options.ignoreNsAttributes = true;
    return options;
}

Options Binding(Options options, std::string prefix, std::string uri)
{
    options.namespaces[std::move(prefix)] = std::move(uri);
    return options;
}

class NamespaceRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(NamespaceRules, MatchNamesByNamespaceWherePrefixesDoNotCount)
{
    const RuleCase& rule = GetParam();
    const Comparison comparison = CompareTexts(rule.first, rule.second, rule.options);
    ASSERT_NE(comparison.verdict, Verdict::Failed) << comparison.failure->message;
    EXPECT_EQ(ListedDifferences(comparison), rule.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NamespaceRules,
    ::testing::Values(RuleCase{"PrefixStandsForTheFirstDocumentsURI",
                               "<o:r xmlns:o='urn:a'><o:ts>1</o:ts><o:v>1</o:v></o:r>",
                               "<p:r xmlns:p='urn:a'><p:ts>2</p:ts><p:v>1</p:v></p:r>",
                               ByNamespace(Ignoring({"//o:ts"})),
                               {}},
                      RuleCase{"PrefixMatchesAsWrittenWherePrefixesCount",
                               "<r xmlns:o='urn:a'><o:ts>1</o:ts><p:ts xmlns:p='urn:a'>1</p:ts></r>",
                               "<r xmlns:o='urn:b'><o:ts>2</o:ts><p:ts xmlns:p='urn:a'>2</p:ts></r>",
                               Ignoring({"//o:ts"}, true),
                               {"text /r[1]/p:ts[1]/text()[1] | /r[1]/p:ts[1]/text()[1]"}},
                      RuleCase{"UnprefixedStepIsInNoNamespace",
                               "<r xmlns='urn:a'><ts>1</ts></r>",
                               "<a:r xmlns:a='urn:a'><a:ts>2</a:ts></a:r>",
                               ByNamespace(Ignoring({"//ts"})),
                               {"text /r[1]/ts[1]/text()[1] | /a:r[1]/a:ts[1]/text()[1]"}},
                      RuleCase{"ExpandedNameMatchesADefaultNamespace",
                               "<r xmlns='urn:a'><ts>1</ts></r>",
                               "<a:r xmlns:a='urn:a'><a:ts>2</a:ts></a:r>",
                               ByNamespace(Ignoring({"//{urn:a}ts"})),
                               {}},
                      RuleCase{"ExpandedNameCountsWithoutIgnorePrefix",
                               "<r><o:ts xmlns:o='urn:a'>1</o:ts><o:ts xmlns:o='urn:b'>1</o:ts></r>",
                               "<r><o:ts xmlns:o='urn:a'>2</o:ts><o:ts xmlns:o='urn:b'>2</o:ts></r>",
                               Ignoring({"//{urn:a}ts"}),
                               {"text /r[1]/o:ts[2]/text()[1] | /r[1]/o:ts[2]/text()[1]"}},
                      RuleCase{"AnyNamespaceMatchesTheLocalName",
                               "<r><ts>1</ts><a:ts xmlns:a='urn:a'>1</a:ts><tsx>1</tsx></r>",
                               "<r><ts>2</ts><a:ts xmlns:a='urn:a'>2</a:ts><tsx>2</tsx></r>",
                               Ignoring({"//*:ts"}),
                               {"text /r[1]/tsx[1]/text()[1] | /r[1]/tsx[1]/text()[1]"}},
                      RuleCase{"GivenBindingWinsOverTheDocuments",
                               "<r xmlns:o='urn:a' xmlns:q='urn:b'><o:ts>1</o:ts><q:ts>1</q:ts></r>",
                               "<r xmlns:o='urn:a' xmlns:q='urn:b'><o:ts>2</o:ts><q:ts>2</q:ts></r>",
                               Binding(ByNamespace(Ignoring({"//o:ts"})), "o", "urn:b"),
                               {"text /r[1]/o:ts[1]/text()[1] | /r[1]/o:ts[1]/text()[1]"}},
                      RuleCase{"GivenBindingSettlesAPrefixRebound",
                               "<o:r xmlns:o='urn:a'><o:ts>1</o:ts><s xmlns:o='urn:b'><o:ts>1</o:ts></s></o:r>",
                               "<p:r xmlns:p='urn:a'><p:ts>2</p:ts><s xmlns:p='urn:b'><p:ts>2</p:ts></s></p:r>",
                               Binding(ByNamespace(Ignoring({"//o:ts"})), "o", "urn:b"),
                               {"text /o:r[1]/o:ts[1]/text()[1] | /p:r[1]/p:ts[1]/text()[1]"}},
                      RuleCase{"AttributesInANamespace",
                               "<r xmlns:o='urn:a'><i o:stamp='1' stamp='x'/></r>",
                               "<r xmlns:p='urn:a'><i p:stamp='2' stamp='y'/></r>",
                               ByNamespace(Ignoring({"//@o:stamp"})),
                               {"attribute-value /r[1]/i[1]/@stamp | /r[1]/i[1]/@stamp"}},
                      RuleCase{"ExpandedAttributeNameWherePrefixesCount",
                               "<r xmlns:o='urn:a' xmlns:q='urn:b'><i o:stamp='1' q:stamp='1'/></r>",
                               "<r xmlns:o='urn:a' xmlns:q='urn:b'><i o:stamp='2' q:stamp='2'/></r>",
                               Ignoring({"//@{urn:a}stamp"}),
                               {"attribute-value /r[1]/i[1]/@q:stamp | /r[1]/i[1]/@q:stamp"}},
                      RuleCase{"PredicateOnANamespacedAttribute",
                               "<r xmlns:o='urn:a'><o:i o:kind='v'>1</o:i><o:i o:kind='w'>1</o:i></r>",
                               "<r xmlns:p='urn:a'><p:i p:kind='v'>2</p:i><p:i p:kind='w'>2</p:i></r>",
                               ByNamespace(Ignoring({"//o:i[@o:kind='v']"})),
                               {"text /r[1]/o:i[2]/text()[1] | /r[1]/p:i[2]/text()[1]"}},
                      RuleCase{"UnorderedKeyedByANamespacedAttribute",
                               "<o:l xmlns:o='urn:a'><o:i o:id='1'>x</o:i><o:i o:id='2'>y</o:i></o:l>",
                               "<p:l xmlns:p='urn:a'><p:i p:id='2'>y2</p:i><p:i p:id='1'>x</p:i></p:l>",
                               ByNamespace(UnorderedBy("/o:l", "@o:id")),
                               {"text /o:l[1]/o:i[2]/text()[1] | /p:l[1]/p:i[1]/text()[1]"}},
                      RuleCase{"UnorderedKeyInNoNamespaceIsAnotherAttribute",
                               "<o:l xmlns:o='urn:a'><o:i o:id='1'>x</o:i><o:i o:id='2'>y</o:i></o:l>",
                               "<p:l xmlns:p='urn:a'><p:i p:id='2'>y2</p:i><p:i p:id='1'>x</p:i></p:l>",
                               ByNamespace(UnorderedBy("/o:l", "@id")),
                               {"attribute-value /o:l[1]/o:i[1]/@o:id | /p:l[1]/p:i[1]/@p:id",
                                "text /o:l[1]/o:i[1]/text()[1] | /p:l[1]/p:i[1]/text()[1]",
                                "attribute-value /o:l[1]/o:i[2]/@o:id | /p:l[1]/p:i[2]/@p:id",
                                "text /o:l[1]/o:i[2]/text()[1] | /p:l[1]/p:i[2]/text()[1]"}},
                      RuleCase{"UnorderedKeyInAnyNamespace",
                               "<l xmlns:o='urn:a'><i o:id='1'>x</i><i o:id='2'>y</i></l>",
                               "<l xmlns:o='urn:a'><i o:id='2'>y2</i><i o:id='1'>x</i></l>",
                               UnorderedBy("l", "@*:id"),
                               {"text /l[1]/i[2]/text()[1] | /l[1]/i[1]/text()[1]"}}),
    [](const ::testing::TestParamInfo<RuleCase>& parameter) { return std::string(parameter.param.name); });

TEST(NamespaceRules, APrefixWithoutOneURIIsRefusedByTheComparison)
{
    const std::string rebound = "<o:r xmlns:o='urn:a'><s xmlns:o='urn:b'/></o:r>";
    const struct
    {
        Options options;
        const char* message;
    } cases[] = {
        {ByNamespace(Ignoring({"//o:ts"})), "invalid ignore pattern '//o:ts': the first document binds the prefix 'o' "
                                            "to more than one namespace: give it with --namespace"},
        {ByNamespace(Ignoring({"//z:ts"})), "invalid ignore pattern '//z:ts': the prefix 'z' is not bound: declare it "
                                            "in the first document or give it with --namespace"},
        {ByNamespace(UnorderedBy("r", "@z:id")), "invalid unordered pattern 'r=@z:id': the prefix 'z' is not bound: "
                                                 "declare it in the first document or give it with --namespace"},
    };
    for (const auto& test : cases)
    {
        EXPECT_FALSE(qelxml::CheckOptions(test.options).has_value());
        const Comparison comparison = CompareTexts(rebound, rebound, test.options);
        ASSERT_EQ(comparison.verdict, Verdict::Failed);
        EXPECT_EQ(comparison.failure->message, test.message);
    }
    // Without -p the prefix is only a part of the name as written.
    Options asWritten = Ignoring({"//z:ts"});
    EXPECT_EQ(CompareTexts(rebound, rebound, asWritten).verdict, Verdict::Equivalent);
}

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
    // A tolerance has no decimal form beyond a double's finite range.
    for (const double invalid : {-1.0, std::numeric_limits<double>::infinity(), std::nan("")})
    {
        Options tolerance;
        tolerance.numericTolerance = invalid;
        EXPECT_TRUE(qelxml::CheckOptions(tolerance).has_value()) << invalid;
    }
    EXPECT_FALSE(qelxml::CheckOptions(Options()).has_value());
}

TEST(RulesOptions, AThreadCountOtherThanOneOrTwoFailsAsAnInvalidOption)
{
    for (const unsigned threads : {0u, 3u, std::numeric_limits<unsigned>::max()})
    {
        Options options;
        options.threads = threads;
        const Comparison comparison = CompareTexts("<a/>", "<a/>", options);
        ASSERT_EQ(comparison.verdict, Verdict::Failed) << threads;
        EXPECT_EQ(comparison.failure->document, 0);
        EXPECT_EQ(comparison.failure->message, "invalid threads " + std::to_string(threads) + ": it must be 1 or 2");
        EXPECT_EQ(qelxml::CheckOptions(options), comparison.failure->message);
    }
    for (const unsigned threads : {1u, 2u})
    {
        Options options;
        options.threads = threads;
        EXPECT_FALSE(qelxml::CheckOptions(options).has_value()) << threads;
        EXPECT_EQ(CompareTexts("<a/>", "<b/>", options).verdict, Verdict::Different) << threads;
    }
}

} // namespace
