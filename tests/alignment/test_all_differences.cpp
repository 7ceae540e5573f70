/*
 * Compares small pairs of XML documents and checks the differences reported: their kinds, order,
 * places and completeness. A table of pairs drives two parameterized tests, one matching the list
 * of differences as text and one running the patch round trip; separate tests cover the limit on
 * the list and runs of 3,000 siblings. The last two tests go back over the tables and have xmllint
 * confirm that the reported paths and XPath expressions select the named nodes. Those two are
 * skipped when xmllint is not found, and hand it each document in a temporary file.
 */
#include "support/ProcessRunner.h"
#include <QelXmlTools/Compare.h>

#include "support/PatchRoundTrip.h"
#include "support/TestOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

using qelxml::Compare;
using qelxml::Comparison;
using qelxml::Document;
using qelxml::Verdict;

// The default of 0 sets no limit: the tests below get as many as four differences with it, and
// pass a limit where the list is to be cut.
qelxml::Options OptionsOf(unsigned flags, std::size_t maxDifferences = 0)
{
    return CompareOptions(flags, maxDifferences);
}

std::string Side(const std::optional<qelxml::Place>& place)
{
    // A side can lack a place: for an instruction after the root that the second document does not
    // have, there is nothing to point at and the line ends in "| -".
    if (!place)
        return "-";
    return place->path + " " + std::to_string(place->line) + ":" + std::to_string(place->column);
}

// kind path1 line:column | path2 line:column
std::vector<std::string> Listed(const Comparison& comparison)
{
    // Keeps the comparison's own order, so a test that matches the result also pins the order of
    // the differences.
    std::vector<std::string> lines;
    for (const qelxml::Difference& difference : comparison.differences)
        lines.push_back(std::string(qelxml::KindName(difference.kind)) + " " + Side(difference.first) + " | " +
                        Side(difference.second));
    return lines;
}

// One pair, the flags to compare it under and the lines Listed should give. In kCases an empty
// expected means that the pair is equivalent; in kNamespaceCases it is not read, as those pairs go
// through the XPath test alone.
struct ListCase
{
    const char* name;
    const char* first;
    const char* second;
    unsigned flags;
    std::vector<std::string> expected;
};

// Both parameterized tests hang on this fixture, so a pair added to kCases is listed and also
// patched.
class EveryDifference : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(EveryDifference, IsListedWithBothPlaces)
{
    const ListCase& pair = GetParam();
    const Comparison comparison =
        Compare(Document::Bytes(pair.first, "1.xml"), Document::Bytes(pair.second, "2.xml"), OptionsOf(pair.flags));
    // Stops before the list is looked at when the comparison failed. The message is streamed just
    // on a failed assertion, so an empty optional is not read here.
    ASSERT_FALSE(comparison.failure.has_value()) << comparison.failure->message;
    EXPECT_EQ(Listed(comparison), pair.expected);
    // The verdict follows from the table: CommentsIgnored expects no lines and so must be
    // Equivalent, while one expected line is enough for Different.
    EXPECT_EQ(comparison.verdict, pair.expected.empty() ? Verdict::Equivalent : Verdict::Different);
    EXPECT_TRUE(comparison.complete);
}

// Flags: 1 white space, 2 prefixes, 4 comments, 8 namespace declarations, 16 CDATA marks.
const ListCase kCases[] = {
    {"AttributeValue",
     "<r>\n <i q='2' u='x'/>\n</r>",
     "<r>\n <i q='3' u='y'/>\n</r>",
     0,
     {"attribute-value /r[1]/i[1]/@q 2:2 | /r[1]/i[1]/@q 2:2",
      "attribute-value /r[1]/i[1]/@u 2:2 | /r[1]/i[1]/@u 2:2"}},
    {"AttributeOnOneSide",
     "<r a='1' b='2'/>",
     "<r b='2' c='3'/>",
     0,
     {"attribute-only-in-first /r[1]/@a 1:1 | /r[1] 1:1", "attribute-only-in-second /r[1] 1:1 | /r[1]/@c 1:1"}},
    {"InsertedAmongManySiblings",
     "<r><i/><i/><i/><i/><i/><i/></r>",
     "<r><i/><i/><i/><i n='x'/><i/><i/><i/></r>",
     0,
     {"only-in-second /r[1]/i[4] 1:16 | /r[1]/i[4] 1:16"}},
    {"InsertedEqualToItsSiblings",
     "<r><i>a</i><i>a</i></r>",
     "<r><i>a</i><i>a</i><i>a</i></r>",
     0,
     {"only-in-second /r[1] 1:20 | /r[1]/i[3] 1:20"}},
    {"InsertedBetweenIndentation",
     "<r>\n <a k='1'/>\n <b/>\n</r>",
     "<r>\n <a k='2'/>\n <x/>\n <b/>\n</r>",
     0,
     {"attribute-value /r[1]/a[1]/@k 2:2 | /r[1]/a[1]/@k 2:2",
      "only-in-second /r[1]/text()[2] 2:12 | /r[1]/text()[2] 2:12",
      "only-in-second /r[1]/text()[2] 2:12 | /r[1]/x[1] 3:2"}},
    {"Deleted",
     "<r>\n<a/>\n<b>x</b>\n<c/>\n</r>",
     "<r>\n<a/>\n<c/>\n</r>",
     1,
     {"only-in-first /r[1]/b[1] 3:1 | /r[1]/c[1] 3:1"}},
    {"Renamed",
     "<r><a/><b/><c/></r>",
     "<r><a/><x/><c/></r>",
     0,
     {"only-in-first /r[1]/b[1] 1:8 | /r[1]/x[1] 1:8", "only-in-second /r[1]/c[1] 1:12 | /r[1]/x[1] 1:8"}},
    {"ChangedTextsInPlace",
     "<r><a>1</a><b>2</b><a>3</a></r>",
     "<r><a>1</a><b>X</b><a>Y</a></r>",
     0,
     {"text /r[1]/b[1]/text()[1] 1:15 | /r[1]/b[1]/text()[1] 1:15",
      "text /r[1]/a[2]/text()[1] 1:23 | /r[1]/a[2]/text()[1] 1:23"}},
    {"TextAgainstElement",
     "<r>x</r>",
     "<r><a/></r>",
     0,
     {"only-in-first /r[1]/text()[1] 1:4 | /r[1]/a[1] 1:4", "only-in-second /r[1] 1:5 | /r[1]/a[1] 1:4"}},
    {"CommentsAndInstructions",
     "<r><!--a--><?t x?><?t y?></r>",
     "<r><!--b--><?t x?><?t z?></r>",
     0,
     {"comment /r[1]/comment()[1] 1:4 | /r[1]/comment()[1] 1:4",
      "processing-instruction /r[1]/processing-instruction('t')[2] 1:19 | /r[1]/processing-instruction('t')[2] 1:19"}},
    {"CommentsIgnored", "<r><!--a--><b/></r>", "<r><!--b--><b/><!--c--></r>", 4, {}},
    {"AfterTheRoot",
     "<r/><!--a--><?t?>",
     "<r/><!--b-->",
     0,
     {"comment /comment()[1] 1:5 | /comment()[1] 1:5", "only-in-first /processing-instruction('t')[1] 1:13 | -"}},
    {"BeforeTheRoot", "<r/>", "<?t?><r/>", 0, {"only-in-second /r[1] 1:1 | /processing-instruction('t')[1] 1:1"}},
    {"PrefixesCount",
     "<p:r xmlns:p='u'><p:a p:k='1'/></p:r>",
     "<q:r xmlns:q='u'><q:a q:k='2'/></q:r>",
     8,
     {"only-in-first /p:r[1] 1:1 | /q:r[1] 1:1", "only-in-second - | /q:r[1] 1:1"}},
    {"PrefixesIgnored",
     "<p:r xmlns:p='u'><p:a p:k='1'/></p:r>",
     "<q:r xmlns:q='u'><q:a q:k='2'/></q:r>",
     10,
     {"attribute-value /p:r[1]/p:a[1]/@p:k 1:18 | /q:r[1]/q:a[1]/@q:k 1:18"}},
    {"NamespaceDeclaration",
     "<p:r xmlns:p='u'/>",
     "<p:r xmlns:p='v'/>",
     2,
     {"only-in-first /p:r[1] 1:1 | /p:r[1] 1:1", "only-in-second - | /p:r[1] 1:1"}},
    {"DefaultNamespaceDeclaration",
     "<r xmlns='u'/>",
     "<r xmlns='u' xmlns:p='u'/>",
     0,
     {"attribute-only-in-second /r[1] 1:1 | /r[1]/@xmlns:p 1:1"}},
    {"JoinedTextAcrossAComment",
     "<r><x/>a<!--c-->b<y/>z</r>",
     "<r><x/>a<!--d-->c<y/>z</r>",
     4,
     {"text /r[1]/text()[1] 1:8 | /r[1]/text()[1] 1:8"}},
    {"TextPositionsCountSkippedNodes",
     "<r>a<!--c-->b<y/>1</r>",
     "<r>a<!--c-->b<y/>2</r>",
     4,
     {"text /r[1]/text()[3] 1:18 | /r[1]/text()[3] 1:18"}},
    {"CDataAgainstText",
     "<r><![CDATA[x]]></r>",
     "<r>x</r>",
     0,
     {"only-in-first /r[1]/text()[1] 1:4 | /r[1]/text()[1] 1:4", "only-in-first /r[1]/text()[1] 1:14 | /r[1] 1:5"}},
    {"CDataIgnored", "<r><![CDATA[x]]>y</r>", "<r>xy</r>", 16, {}},
    {"BlankTextIgnored", "<r>\n  <a/>\n</r>", "<r><a/><b/></r>", 1, {"only-in-second /r[1] 3:1 | /r[1]/b[1] 1:8"}},
    {"Nested",
     "<r><s><t>1</t><u k='a'/></s></r>",
     "<r><s><t>2</t></s><v/></r>",
     0,
     {"text /r[1]/s[1]/t[1]/text()[1] 1:10 | /r[1]/s[1]/t[1]/text()[1] 1:10",
      "only-in-first /r[1]/s[1]/u[1] 1:15 | /r[1]/s[1] 1:15", "only-in-second /r[1] 1:29 | /r[1]/v[1] 1:19"}},
};

// The edits of each pair turn its first document into its second.
TEST_P(EveryDifference, PatchTurnsTheFirstIntoTheSecond)
{
    const ListCase& pair = GetParam();
    ExpectPatchRoundTrips(pair.first, pair.second, OptionsOf(pair.flags));
}

// The case's name becomes part of the test's name, so googletest needs it to be unique in the
// table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Pairs, EveryDifference, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ListCase>& parameter)
                         { return std::string(parameter.param.name); });

TEST(EveryDifferenceLimit, CutsTheListAndSaysSo)
{
    const std::string first = "<r a='1'><b>x</b><c/></r>";
    const std::string second = "<r a='2'><b>y</b><d/></r>";
    const Comparison all = Compare(Document::Bytes(first, "1"), Document::Bytes(second, "2"), OptionsOf(0));
    // The four are the value of a, the text of b, c found in the first document alone and d found
    // in the second alone. The loop below relies on this count.
    ASSERT_EQ(all.differences.size(), 4u);
    EXPECT_TRUE(all.complete);
    // Limit 1 is the classic walk unless the trees are aligned: then it is the list's head too.
    for (std::size_t limit = 1; limit <= 5; ++limit)
    {
        qelxml::Options options = OptionsOf(0, limit);
        options.alignTrees = true;
        const Comparison cut = Compare(Document::Bytes(first, "1"), Document::Bytes(second, "2"), options);
        EXPECT_EQ(cut.verdict, Verdict::Different);
        // A list that just fits is not cut: with four differences, limits 1 to 3 give an
        // incomplete list, and 4 and 5 a complete one.
        EXPECT_EQ(cut.complete, limit >= 4) << limit;
        const std::vector<std::string> whole = Listed(all);
        // The minimum keeps limit 5 from reaching past the end of the four lines.
        const std::vector<std::string> expected(whole.begin(), whole.begin() + std::min<std::size_t>(limit, 4));
        EXPECT_EQ(Listed(cut), expected) << limit;
    }
    // The classic first difference is the start tag whose attribute differs, not the attribute.
    const Comparison classic = Compare(Document::Bytes(first, "1"), Document::Bytes(second, "2"), OptionsOf(0, 1));
    ASSERT_EQ(classic.differences.size(), 1u);
    EXPECT_EQ(Listed(classic)[0], "attribute-value /r[1] 1:1 | /r[1] 1:1");
    EXPECT_FALSE(classic.complete);
    // An equivalent pair under the limit is complete and empty.
    const Comparison same = Compare(Document::Bytes("<r/>", "1"), Document::Bytes("<r></r>", "2"), OptionsOf(0, 2));
    EXPECT_EQ(same.verdict, Verdict::Equivalent);
    EXPECT_TRUE(same.complete);
    EXPECT_TRUE(same.differences.empty());
}

// count children <i>k</i>, k from 0, with extra after the child numbered at.
std::string Siblings(int count, int at = -1, const std::string& extra = "", int changed = -1)
{
    // The default -1 for at and changed matches no child, so nothing is inserted or altered.
    // Siblings(2, 0, "<x/>", 1) gives <r><i>0</i><x/><i>1x</i></r>.
    std::string document = "<r>";
    for (int k = 0; k < count; ++k)
    {
        document += "<i>" + std::to_string(k) + (k == changed ? "x" : "") + "</i>";
        if (k == at)
            document += extra;
    }
    return document + "</r>";
}

// Beyond the table's bound, children are paired greedily: still every difference, and an insertion is
// still one difference.
TEST(EveryDifferenceManySiblings, InsertionsAndChangesBeyondTheTable)
{
    const Comparison inserted = Compare(Document::Bytes(Siblings(3000), "1"),
                                        Document::Bytes(Siblings(3000, 1499, "<i>new</i>"), "2"), OptionsOf(0));
    // The column can be worked out: <r> takes 3 characters, the tags of children 0 to 1499 take
    // 1500 * 7 = 10500, and their numbers 10 + 180 + 2700 + 2000 = 4890, so the next child starts
    // at 15394. It is the 1501st i on both sides: the old child 1500 in the first document, the
    // new one in the second.
    EXPECT_EQ(Listed(inserted),
              (std::vector<std::string>{"only-in-second /r[1]/i[1501] 1:15394 | /r[1]/i[1501] 1:15394"}));

    // Changes at both ends leave all 3,000 children to the middle, past the table.
    std::string first = Siblings(3000, 1499, "<x/>", 0);
    std::string second = Siblings(3000, -1, "", 2999);
    const Comparison scattered = Compare(Document::Bytes(first, "1"), Document::Bytes(second, "2"), OptionsOf(0));
    const std::vector<std::string> lines = Listed(scattered);
    // The three are child 0, which reads 0x in the first document, the x element after child 1499,
    // and child 2999, which reads 2999x in the second.
    ASSERT_EQ(lines.size(), 3u);
    // Searching backwards from position 0 can match at the start of the line alone, so this is a
    // test for a prefix. The space that ends the prefix closes the path; the line and column after
    // it are left unchecked.
    EXPECT_EQ(lines[0].rfind("text /r[1]/i[1]/text()[1] ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("only-in-first /r[1]/x[1] ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("text /r[1]/i[3000]/text()[1] ", 0), 0u) << lines[2];
}

// xmllint from the search path, or empty.
std::string FindXmllint()
{
    const char* path = std::getenv("PATH");
    // With no PATH set, the one directory tried is /usr/bin.
    std::string directories = path == nullptr ? "/usr/bin" : path;
    // The last entry has no colon after it: to becomes the size and from the size plus 1, which
    // ends the loop. For "/bin:/usr/bin", 13 characters long, from takes the values 0, 5 and 14.
    for (std::size_t from = 0; from <= directories.size();)
    {
        std::size_t to = directories.find(':', from);
        if (to == std::string::npos)
            to = directories.size();
        const std::string candidate = directories.substr(from, to - from) + "/xmllint";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = to + 1;
    }
    return std::string();
}

// How many nodes an XPath tool finds at path in document.
std::string CountSelected(const std::string& xmllint, const std::string& document, const std::string& path)
{
    // The process id keeps test processes that run at the same time from writing over each other's
    // file.
    const std::string file = ::testing::TempDir() + "paths-" + std::to_string(getpid()) + ".xml";
    // The stream is a temporary, destroyed at the end of this statement, so the document is
    // flushed and closed before xmllint opens it.
    std::ofstream(file, std::ios::binary) << document;
    ProcessSpec spec;
    spec.program = xmllint;
    spec.arguments = {"--xpath", "count(" + path + ")", file};
    const ProcessResult result = RunProcess(spec);
    std::remove(file.c_str());
    // Cuts the newlines at the end. For empty output the search gives npos, and npos + 1 wraps to
    // 0, so the result is an empty string, which differs from any count.
    return result.out.substr(0, result.out.find_last_not_of('\n') + 1);
}

// Every path of the table selects exactly one node of its own document in another XPath tool. Paths
// with prefixes and namespace declarations are left out: XPath names those by namespaces that the
// tool would have to be given.
TEST(EveryDifferencePaths, SelectTheirNodesInAnXPathTool)
{
    const std::string xmllint = FindXmllint();
    if (xmllint.empty())
        GTEST_SKIP() << "xmllint is not installed";
    int checked = 0;
    for (const ListCase& pair : kCases)
    {
        const Comparison comparison =
            Compare(Document::Bytes(pair.first, "1.xml"), Document::Bytes(pair.second, "2.xml"), OptionsOf(pair.flags));
        for (const qelxml::Difference& difference : comparison.differences)
            for (const auto& [place, document] :
                 {std::pair{&difference.first, pair.first}, std::pair{&difference.second, pair.second}})
            {
                // Besides sides with no place, this leaves out whole documents that declare a
                // namespace: even a step without a prefix fails there under a default namespace,
                // because a plain name in XPath 1.0 matches elements in no namespace.
                if (!*place || (*place)->path.find(':') != std::string::npos ||
                    std::string(document).find("xmlns") != std::string::npos)
                    continue;
                EXPECT_EQ(CountSelected(xmllint, document, (*place)->path), "1")
                    << pair.name << ": " << (*place)->path << " in " << document;
                ++checked;
            }
    }
    // Keeps the test from passing with next to nothing examined, should the conditions above come
    // to skip most places.
    EXPECT_GT(checked, 30);
}

// Documents where names and namespaces part: default namespaces, a prefix rebound further down, one
// URI under two prefixes, same-named siblings in different namespaces, attributes in a namespace.
const ListCase kNamespaceCases[] = {
    {"DefaultNamespace",
     "<svg xmlns='http://www.w3.org/2000/svg'><g/><g><path d='M0'/></g></svg>",
     "<svg xmlns='http://www.w3.org/2000/svg'><g/><g><path d='M1'/></g></svg>",
     0,
     {}},
    {"SameNamedSiblingsInTwoNamespaces",
     "<r><x/><x xmlns='urn:a'/><x>1</x><p:x xmlns:p='urn:a'>1</p:x></r>",
     "<r><x/><x xmlns='urn:a'/><x>2</x><p:x xmlns:p='urn:a'>2</p:x></r>",
     0,
     {}},
    {"PrefixReboundAmongSiblings",
     "<r><p:x xmlns:p='urn:a'>1</p:x><p:x xmlns:p='urn:b'>1</p:x><p:x xmlns:p='urn:a'>1</p:x></r>",
     "<r><p:x xmlns:p='urn:a'>1</p:x><p:x xmlns:p='urn:b'>2</p:x><p:x xmlns:p='urn:a'>2</p:x></r>",
     0,
     {}},
    {"NestedRebinding",
     "<o:r xmlns:o='urn:a'><o:s xmlns:o='urn:b'><o:t a='1' o:k='1'/></o:s><o:s/></o:r>",
     "<o:r xmlns:o='urn:a'><o:s xmlns:o='urn:b'><o:t a='2' o:k='2'/></o:s><o:s>x</o:s></o:r>",
     0,
     {}},
    {"OneURIUnderTwoPrefixes",
     "<r xmlns:p='urn:a' xmlns:q='urn:a'><p:i/><q:i>1</q:i><?t x?><!--c--></r>",
     "<r xmlns:p='urn:a' xmlns:q='urn:a'><p:i/><q:i>2</q:i><?t y?><!--d--></r>",
     2,
     {}},
    {"AttributePrefixesWithoutTheirDeclarations",
     "<o:r xmlns:o='urn:a' xmlns:q='urn:q'><o:i o:k='1' q:k='1'/><s xmlns:o='urn:b'><i o:k='1'/></s></o:r>",
     "<o:r xmlns:o='urn:a' xmlns:q='urn:q'><o:i o:k='2' q:k='2'/><s xmlns:o='urn:b'><i o:k='2'/></s></o:r>",
     8,
     {}},
    {"QuotesInAURI",
     "<r><x xmlns=\"urn:it's\"/><y xmlns='urn:\"both&apos;'>1</y></r>",
     "<r><x xmlns=\"urn:it's\"/><y xmlns='urn:\"both&apos;'>2</y></r>",
     0,
     {}},
};

// The readable path's steps: "o:item[2]", "text()[1]", "@o:k".
std::vector<std::string> StepsOf(const std::string& path)
{
    // Starts at 1 to pass over the leading slash. The minimum turns npos into the size, so the
    // last step runs to the end: "/r[1]/i[2]/@q" gives "r[1]", "i[2]" and "@q".
    std::vector<std::string> steps;
    for (std::size_t from = 1; from < path.size();)
    {
        const std::size_t to = std::min(path.find('/', from), path.size());
        steps.push_back(path.substr(from, to - from));
        from = to + 1;
    }
    return steps;
}

// An XPath expression, true when xpath selects exactly one node and that node is the one the readable
// path names: the same chain of qualified names as written, each at the readable path's position among
// the siblings of its written name, and the same leaf. The readable path comes from counting of its
// own, so the two check each other through a processor that knows neither.
std::string SameNodeAs(const std::string& xpath, const std::string& readable)
{
    // The parentheses make the whole expression one operand, so that the axes appended below apply
    // to its result.
    const std::string node = "(" + xpath + ")";
    std::vector<std::string> steps = StepsOf(readable);
    std::string leaf;
    // An opening parenthesis or an @ marks a text, comment, instruction or attribute step. An
    // element step such as "i[2]" has neither and stays in the chain.
    if (!steps.empty() && steps.back().find_first_of("(@") != std::string::npos)
    {
        leaf = steps.back();
        steps.pop_back();
    }
    // A namespace declaration is named by its element.
    if (leaf.rfind("@xmlns", 0) == 0)
        leaf.clear();
    // The star matches elements alone, so the count is the depth of the element chain: 2 for
    // /r[1]/i[2], and also 2 for /r[1]/i[2]/@q or /r[1]/i[2]/text()[1]. For a comment beside the
    // root it is 0, as the chain is empty once the leaf is taken off.
    std::string test =
        "count(" + node + ")=1 and count(" + node + "/ancestor-or-self::*)=" + std::to_string(steps.size());
    for (std::size_t depth = 0; depth < steps.size(); ++depth)
    {
        const std::string& step = steps[depth];
        const std::size_t open = step.find('[');
        const std::string name = step.substr(0, open);
        // Needs a position of at least 1 in the step: stoul reads the digits up to the bracket,
        // and one less is the number of same-named siblings that must come before. "o:item[2]"
        // gives the name "o:item" and "1".
        const std::string before = std::to_string(std::stoul(step.substr(open + 1)) - 1);
        // The parentheses around the axis matter: they put the chain in document order, so that
        // [1] is the root element. Without them the position would count outwards from the node
        // itself.
        const std::string element = "(" + node + "/ancestor-or-self::*)[" + std::to_string(depth + 1) + "]";
        // name() gives the qualified name as written, prefix included, so the comparison is
        // between strings and needs no namespace binding.
        test += " and name(" + element + ")='" + name + "' and count(" + element + "/preceding-sibling::*[name()='" +
                name + "'])=" + before;
    }
    // The tests so far also hold for a text or an attribute inside the element, which has the same
    // chain of elements. Asking for the node itself as an element rules those out.
    if (leaf.empty())
        return test + " and count(" + node + "/self::*)=1";
    // Joining the node to its parent's attributes must not make the set larger, which holds just
    // when it is one of them. With two attributes on the parent the union counts 2 for either of
    // them and 3 for a text node.
    if (leaf[0] == '@')
        return test + " and name(" + node + ")='" + leaf.substr(1) + "' and count(" + node + "/parent::*/@*|" + node +
               ")=count(" + node + "/parent::*/@*)";
    // Splits the leaf into node test and position: "processing-instruction('t')[2]" must be an
    // instruction with target t that has exactly one such instruction before it among its
    // siblings.
    const std::size_t open = leaf.rfind('[');
    const std::string kind = leaf.substr(0, open);
    const std::string before = std::to_string(std::stoul(leaf.substr(open + 1)) - 1);
    return test + " and count(" + node + "/self::" + kind + ")=1 and count(" + node + "/preceding-sibling::" + kind +
           ")=" + before;
}

// What xmllint makes of expression in document.
std::string Evaluated(const std::string& xmllint, const std::string& document, const std::string& expression)
{
    const std::string file = ::testing::TempDir() + "xpaths-" + std::to_string(getpid()) + ".xml";
    std::ofstream(file, std::ios::binary) << document;
    ProcessSpec spec;
    spec.program = xmllint;
    spec.arguments = {"--xpath", expression, file};
    const ProcessResult result = RunProcess(spec);
    std::remove(file.c_str());
    // Removes newlines but not the space before them, which the expected text of the caller ends
    // with.
    return result.out.substr(0, result.out.find_last_not_of('\n') + 1);
}

// The documents of both tables, compared for the first difference and for every one: each place's
// xpath selects exactly its node in an XPath processor given no namespace bindings. Text beside a
// CDATA section is left out there: libxml2 keeps the section a node of its own, where XPath sees one
// text node.
TEST(EveryDifferencePaths, XPathsSelectTheirNodesWithoutNamespaceBindings)
{
    const std::string xmllint = FindXmllint();
    if (xmllint.empty())
        GTEST_SKIP() << "xmllint is not installed";
    std::vector<ListCase> pairs(std::begin(kCases), std::end(kCases));
    pairs.insert(pairs.end(), std::begin(kNamespaceCases), std::end(kNamespaceCases));
    int checked = 0;
    for (const ListCase& pair : pairs)
        for (const std::size_t limit : {std::size_t(1), std::size_t(0)})
        {
            const Comparison comparison = Compare(Document::Bytes(pair.first, "1.xml"),
                                                  Document::Bytes(pair.second, "2.xml"), OptionsOf(pair.flags, limit));
            for (const auto& [side, document] : {std::pair{0, pair.first}, std::pair{1, pair.second}})
            {
                // The tests of one side are joined into a single expression, so xmllint runs once
                // for a document and not once for a place. Two places give concat('',boolean(A),'
                // ',boolean(B),' '), and the result is "true true " when both hold; a false shows
                // by its position which place is wrong.
                std::string expression = "concat(''";
                std::vector<std::string> xpaths;
                for (const qelxml::Difference& difference : comparison.differences)
                {
                    const std::optional<qelxml::Place>& place = side == 0 ? difference.first : difference.second;
                    const bool cdata = std::string(document).find("<![CDATA[") != std::string::npos;
                    // Text places alone are passed over in a document with a CDATA section; places
                    // of its elements and attributes are still checked.
                    if (!place || (cdata && place->xpath.find("text()") != std::string::npos))
                        continue;
                    expression += ",boolean(" + SameNodeAs(place->xpath, place->path) + "),' '";
                    // Kept for the failure message, in the same order as the words of the result,
                    // and for the number of words to expect.
                    xpaths.push_back(place->xpath + " (" + place->path + ")");
                }
                // With no place added the expression would be concat(''), which is invalid, since
                // concat takes at least two arguments.
                if (xpaths.empty())
                    continue;
                std::string expected;
                for (std::size_t at = 0; at < xpaths.size(); ++at)
                    expected += "true ";
                EXPECT_EQ(Evaluated(xmllint, document, expression + ")"), expected)
                    << pair.name << " (max " << limit << ") in " << document << ":\n"
                    << ::testing::PrintToString(xpaths);
                checked += static_cast<int>(xpaths.size());
            }
        }
    // Counts places over both tables, both limits and both sides, so that the test cannot pass by
    // skipping nearly everything.
    EXPECT_GT(checked, 100);
}

} // namespace
