/*
 * Exercises the GoogleTest matchers that compare an XML text with an expected document or a golden
 * file, checking both the verdict and the exact wording a failing test prints. One helper calls a
 * matcher directly and returns its explanation; another lets an EXPECT_THAT fail under an
 * intercepting reporter and returns the full report. Expected line and column numbers are counted
 * from the literals, so changing a literal's layout changes the strings beside it. The golden-file
 * tests work on temporary files, and the last one also depends on an environment variable of the
 * whole process.
 */
#include <QelXmlTools/gtest.h>

#include "support/TemporaryFiles.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

using qelxml::testing::IsEquivalentXml;
using qelxml::testing::IsEquivalentXmlFile;
using qelxml::testing::Xml;
using qelxml::testing::XmlText;

std::string Explain(const ::testing::Matcher<const XmlText&>& matcher, const std::string& actual)
{
    ::testing::StringMatchResultListener listener;
    // A match here fails the calling test, since a matching document would leave no difference to
    // explain.
    EXPECT_FALSE(matcher.MatchAndExplain(Xml(actual), &listener));
    return listener.str();
}

// The whole text GoogleTest reports for a failing EXPECT_THAT, as a test run would print it.
std::string FailureReport(const ::testing::Matcher<const XmlText&>& matcher, const std::string& actual)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The failure lands in results instead of failing the running test. The inner scope must
        // end before the checks below, because the reporter would swallow their failures too.
        EXPECT_THAT(Xml(actual), matcher);
    }
    EXPECT_EQ(results.size(), 1);
    // Reading entry 0 of an empty array would abort the whole run, so an unexpected count gives an
    // empty string.
    return results.size() == 1 ? results.GetTestPartResult(0).message() : std::string();
}

// An order of count items whose text is the item's number.
std::string Order(int count, int changedItem = -1, const std::string& changedText = std::string())
{
    std::string order = "<order>\n";
    for (int item = 1; item <= count; ++item)
    {
        // The changed text goes in unescaped, so a character reference in it is resolved by the
        // parser.
        const std::string text = item == changedItem ? changedText : "quantity " + std::to_string(item);
        order += "  <item sku='" + std::to_string(item) + "'>" + text + "</item>\n";
    }
    return order + "</order>\n";
}

TEST(IsEquivalentXml, MatchesEquivalentDocuments)
{
    // Attribute order, quote style and the short form of an empty element make no difference.
    EXPECT_THAT(Xml("<a y='2' x='1'/>"), IsEquivalentXml("<a x='1' y='2'></a>"));
    qelxml::Options relaxed = qelxml::testing::AllDifferences();
    relaxed.ignoreWhitespace = relaxed.ignoreComments = true;
    EXPECT_THAT(Xml("<a>\n  <!-- note -->\n  <b/>\n</a>"), IsEquivalentXml("<a><b/></a>", relaxed));
    EXPECT_THAT(Xml("<a><b/></a>"), ::testing::Not(IsEquivalentXml("<a><c/></a>")));
}

TEST(IsEquivalentXml, SaysEachDifferenceInTheTestsWords)
{
    const std::string message =
        Explain(IsEquivalentXml("<a>\n<b>x</b><c k='1'/><d/></a>"), "<a>\n<b>y</b><c k='2' extra='0'/><e/></a>");
    EXPECT_EQ(message,
              "5 differences:\n"
              "  text differs: expected 2:4 /a[1]/b[1]/text()[1] \"x\" | actual 2:4 /a[1]/b[1]/text()[1] \"y\"\n"
              "  unexpected attribute in actual: expected 2:9 /a[1]/c[1] <c k=\"1\"> | actual 2:9 "
              "/a[1]/c[1]/@extra extra=\"0\"\n"
              "  attribute value differs: expected 2:9 /a[1]/c[1]/@k k=\"1\" | actual 2:9 /a[1]/c[1]/@k k=\"2\"\n"
              "  missing in actual: expected 2:19 /a[1]/d[1] <d> | actual 2:29 /a[1]/e[1] <e>\n"
              "  unexpected in actual: expected 2:23 /a[1] </a> | actual 2:29 /a[1]/e[1] <e>");
    // Default-constructed options stop at the first difference: the heading carries no count, and
    // b against c is one differing name, not a missing and an unexpected element as above.
    qelxml::Options first;
    EXPECT_EQ(Explain(IsEquivalentXml("<a><b/></a>", first), "<a><c/></a>"),
              "first difference:\n  name differs: expected 1:4 /a[1]/b[1] <b> | actual 1:4 /a[1]/c[1] <c>");
}

// A 2.4 MB golden document with thirty changed items, one of them with line breaks and a tab: the report lists twenty on a line each, counts the rest, and prints neither document.
TEST(IsEquivalentXml, FailureOnALargeDocumentStaysShort)
{
    const int items = 60000;
    const std::string expected = Order(items);
    // The carriage return is written as a reference because a parser turns a raw one into a line
    // feed. The raw line feed moves every later item down one line in the actual document.
    std::string actual = Order(items, 7, "three\nlines&#13;\there");
    // Changes the sku of items 1000, 2000 and so on up to 29000, which with item 7 makes thirty
    // differences. The quotes in the search string keep it from matching the item's text or a
    // longer number such as 11000.
    for (int changed = 0; changed < 29; ++changed)
    {
        const std::string original = "'" + std::to_string(1000 + changed * 1000) + "'";
        actual.replace(actual.find(original), original.size(), "'x" + std::to_string(changed) + "'");
    }
    ASSERT_GT(expected.size(), 2000000u);

    const std::string report = FailureReport(IsEquivalentXml(expected), actual);
    EXPECT_LT(report.size(), 6000u) << report.substr(0, 10000);
    EXPECT_NE(report.find("Expected: is an XML document equivalent to the expected document of " +
                          std::to_string(expected.size()) + " bytes"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Actual: an XML document of " + std::to_string(actual.size()) + " bytes"), std::string::npos)
        << report;
    EXPECT_NE(report.find("30 differences:\n  text differs: expected 8:17 /order[1]/item[7]/text()[1] "
                          "\"quantity 7\" | actual 8:17 /order[1]/item[7]/text()[1] \"three\\nlines\\r\\there\"\n"
                          "  attribute value differs: expected 1001:3 /order[1]/item[1000]/@sku sku=\"1000\" | "
                          "actual 1002:3 /order[1]/item[1000]/@sku sku=\"x0\"\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\n  ... and 10 more"), std::string::npos) << report;
}

// A long node shows the stretch around where the two sides part, on both sides, cut with "...".
TEST(IsEquivalentXml, CutsLongNodesAroundWhereTheyPart)
{
    const std::string before(5000, 'a');
    const std::string after(5000, 'z');
    const std::string message =
        Explain(IsEquivalentXml("<t>" + before + "1" + after + "</t>"), "<t>" + before + "2" + after + "</t>");
    // The window is 60 characters: 20 before the first differing one, that one, and 39 after it.
    EXPECT_NE(message.find(" ..." + std::string(20, 'a') + "1" + std::string(39, 'z') + "... | "), std::string::npos)
        << message;
    EXPECT_THAT(message, ::testing::EndsWith(" ..." + std::string(20, 'a') + "2" + std::string(39, 'z') + "..."));
    EXPECT_LT(message.size(), 400u) << message;
}

// A deep node's path keeps its last steps.
TEST(IsEquivalentXml, CutsDeepPathsToTheirLastSteps)
{
    std::string open;
    std::string close;
    for (int depth = 0; depth < 2000; ++depth)
    {
        open += "<n>";
        close += "</n>";
    }
    // 2000 opening tags of three characters put the text at column 6001.
    const std::string message = Explain(IsEquivalentXml(open + "1" + close), open + "2" + close);
    EXPECT_LT(message.size(), 400u) << message;
    EXPECT_NE(message.find("/n[1]/text()[1] \"1\" | actual 1:6001 .../n[1]/"), std::string::npos) << message;
    EXPECT_NE(message.find("expected 1:6001 .../n[1]/n[1]/"), std::string::npos) << message;
}

// A multi-byte character at the edge of a window is kept whole or left out, never split.
TEST(IsEquivalentXml, NeverSplitsACharacterAtAWindowsEdge)
{
    std::string text;
    for (int index = 0; index < 100; ++index)
        text += "\xc3\xa9"; // é
    const std::string message = Explain(IsEquivalentXml("<t>" + text + "x</t>"), "<t>" + text + "y</t>");
    // Each character here is the two bytes C3 A9. A byte after an ellipsis whose top bits are 10
    // would be the second half of a split character, and a C3 just before one would be a lone
    // first half.
    for (std::size_t at = message.find("..."); at != std::string::npos; at = message.find("...", at + 3))
    {
        EXPECT_FALSE(at + 3 < message.size() && (static_cast<unsigned char>(message[at + 3]) & 0xc0) == 0x80)
            << message;
        EXPECT_FALSE(at > 0 && static_cast<unsigned char>(message[at - 1]) == 0xc3) << message;
    }
}

TEST(IsEquivalentXml, NamesTheDocumentThatCannotBeRead)
{
    // Texts given in memory are called actual and expected in the message. An unclosed root is
    // reported at the end of input, column 4; a wrong end tag at its name, just past the slash.
    EXPECT_EQ(Explain(IsEquivalentXml("<a/>"), "<a>"), "cannot compare: actual:1:4: no element found");
    EXPECT_EQ(Explain(IsEquivalentXml("<a></b>"), "<a/>"), "cannot compare: expected:1:6: mismatched tag");
}

TEST(IsEquivalentXmlFile, NamesTheGoldenFileAndItsLines)
{
    const TemporaryFile golden("golden-order.xml", "<order>\n  <item>3</item>\n</order>\n");
    // The golden file's indentation counts as a difference until ignoreWhitespace is set.
    EXPECT_THAT(Xml("<order><item>3</item></order>"), ::testing::Not(IsEquivalentXmlFile(golden.Path())));
    qelxml::Options relaxed = qelxml::testing::AllDifferences();
    relaxed.ignoreWhitespace = true;
    EXPECT_THAT(Xml("<order><item>3</item></order>"), IsEquivalentXmlFile(golden.Path(), relaxed));

    const std::string report =
        FailureReport(IsEquivalentXmlFile(golden.Path(), relaxed), "<order><item>4</item></order>");
    EXPECT_NE(report.find("Expected: is an XML document equivalent to the document in " + golden.Path()),
              std::string::npos)
        << report;
    // The expected position carries the file's path, the actual one has none. The text 3 follows
    // two spaces and a six-character tag, so column 9; the text 4 follows 13 characters, so column
    // 14.
    EXPECT_NE(report.find("1 difference:\n  text differs: expected " + golden.Path() +
                          ":2:9 /order[1]/item[1]/text()[1] \"3\" | actual 1:14 /order[1]/item[1]/text()[1] \"4\""),
              std::string::npos)
        << report;
}

TEST(IsEquivalentXmlFile, NamesAGoldenFileThatCannotBeRead)
{
    const ScratchDirectory directory("qel-golden");
    const std::string missing = directory.PathOf("missing.xml");
    EXPECT_EQ(Explain(IsEquivalentXmlFile(missing), "<a/>"),
              "cannot compare: expected " + missing + ": No such file or directory");
    // Stops the test if the write fails, as the next check would then see the message for a
    // missing file.
    ASSERT_TRUE(directory.Write("broken.xml", "<a>\n</b>"));
    EXPECT_EQ(Explain(IsEquivalentXmlFile(directory.PathOf("broken.xml")), "<a/>"),
              "cannot compare: expected " + directory.PathOf("broken.xml") + ":2:3: mismatched tag");
}

TEST(IsEquivalentXml, ReadsPlaceholdersInTheExpectedDocument)
{
    // The ignore placeholder also accepts an element as content, not just text.
    EXPECT_THAT(Xml("<a at='2027-01-03T00:00:00Z'><b>7</b><c><d/></c></a>"),
                IsEquivalentXml("<a at='${qel.datetime}'><b>${qel.number}</b><c>${qel.ignore}</c></a>"));
    // The number placeholder is paired with the 7 although they stand on different sides of b, so
    // the swap is one move and b itself is not reported.
    EXPECT_EQ(Explain(IsEquivalentXml("<a>${qel.number}<b/></a>"), "<a><b/>7</a>"),
              "1 difference:\n  moved in actual: expected 1:4 /a[1]/text()[1] \"${qel.number}\" | actual 1:8 "
              "/a[1]/text()[1] \"7\"");
    EXPECT_EQ(Explain(IsEquivalentXml("<a>${qel.nope}</a>"), "<a/>"),
              "cannot compare: expected:1:4: malformed placeholder in '${qel.nope}' (a placeholder is a whole value; "
              "write $${qel. for a literal ${qel.)");
}

// Sets QEL_UPDATE_GOLDEN for the life of the object, as a test run under it would.
class UpdatingGoldenFiles
{
public:
    // The environment belongs to the whole process, so the destructor has to clear the variable or
    // later golden-file tests would rewrite their files.
    UpdatingGoldenFiles() { ::setenv("QEL_UPDATE_GOLDEN", "1", 1); }
    ~UpdatingGoldenFiles() { ::unsetenv("QEL_UPDATE_GOLDEN"); }
};

// Reads the bytes without newline translation, so comparisons are exact. A file that cannot be
// opened gives an empty string.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(IsEquivalentXmlFile, RewritesTheGoldenFileUnderTheVariableKeepingItsPlaceholders)
{
    const ScratchDirectory directory("qel-golden");
    ASSERT_TRUE(directory.Write("report.xml", "<report at='${qel.datetime}'>\n  <total>3</total>\n</report>\n"));
    const std::string golden = directory.PathOf("report.xml");
    const std::string actual = "<report at=\"2027-01-03T10:00:00Z\">\n  <total>4</total>\n</report>\n";
    // Without the variable a mismatch fails and leaves the golden file as it was.
    EXPECT_THAT(Xml(actual), ::testing::Not(IsEquivalentXmlFile(golden)));
    EXPECT_EQ(Contents(golden), "<report at='${qel.datetime}'>\n  <total>3</total>\n</report>\n");
    {
        const UpdatingGoldenFiles updating;
        ::testing::internal::CaptureStderr();
        // The same mismatch now passes, because the matcher rewrites the file and says so on
        // standard error.
        EXPECT_THAT(Xml(actual), IsEquivalentXmlFile(golden));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "note: updated the golden file " + golden + " (QEL_UPDATE_GOLDEN=1)\n");
        // A golden file that does not exist yet is written too; an actual document that is not
        // well-formed never is.
        EXPECT_THAT(Xml("<new/>"), IsEquivalentXmlFile(directory.PathOf("new.xml")));
        EXPECT_THAT(Xml("<broken>"), ::testing::Not(IsEquivalentXmlFile(golden)));
    }
    // The file is merged, not copied: the total becomes 4, while the placeholder and the single
    // quotes stay. It also shows that the malformed document left no trace.
    EXPECT_EQ(Contents(golden), "<report at='${qel.datetime}'>\n  <total>4</total>\n</report>\n");
    EXPECT_EQ(Contents(directory.PathOf("new.xml")), "<new/>");
    // The variable is cleared by now, so this is an ordinary comparison against the rewritten
    // file.
    EXPECT_THAT(Xml(actual), IsEquivalentXmlFile(golden));
}

} // namespace
