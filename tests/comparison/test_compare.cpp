/*
 * Checks the comparison against three references: the status, result and printed report of the
 * classic calls, tables of expected kinds, paths and failures, and the comparison itself run over
 * whole lists and over windows on one and two threads. Classic calls run with standard output
 * captured, and their outcome is matched field by field. For the other agreement checks a
 * comparison is flattened into one text, so that a single equality covers verdict, places, failure
 * and report. Generated documents of thousands of items, and streams and readers that count, throw
 * or fail, then bring out what depends on batches, threads and the order in which failures are
 * met.
 */
#include "QELXMLDiff.h"
#include "QELXMLDiffOptions.h"
#include "comparison/ComparisonPath.h"
#include "runtime/QELStatus.h"
#include "string/QELUnicodeString.h"
#include <QelXmlTools/Compare.h>

#include "support/TestOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <istream>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{

using qelxml::Compare;
using qelxml::Comparison;
using qelxml::DifferenceKind;
using qelxml::Document;
using qelxml::Verdict;

// What a classic call gives: its status, result and report.
struct ClassicOutcome
{
    HRESULT status = S_OK;
    // Starts at a value other than 1, the one read as equivalent, so a call that left it untouched
    // would not pass for a match.
    unsigned char result = 7;
    std::string report;
};

// The call takes the result byte by reference and returns the status. Capturing redirects the
// standard output of the whole process, so two of these must not run at once.
template <class Call>
ClassicOutcome RunClassic(Call call)
{
    ClassicOutcome outcome;
    // Text still waiting in the stdio buffer would otherwise be flushed into the capture and be
    // taken for part of the report.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    outcome.status = call(outcome.result);
    // The report may still sit in the stdio buffer and has to reach the captured output before it
    // is read back.
    std::fflush(stdout);
    outcome.report = testing::internal::GetCapturedStdout();
    return outcome;
}

std::u16string Utf16Of(const std::string& utf8)
{
    // Both steps pass an explicit length, so the text does not depend on a terminator.
    const QELUnicodeString text(utf8.c_str(), utf8.size());
    return std::u16string(text.ConvertToUCChar(), static_cast<std::size_t>(text.GetLengthInChar()));
}

// Compare against the classic call: verdict, status and report agree.
void ExpectAgrees(const ClassicOutcome& classic, const Comparison& comparison, const std::string& label)
{
    SCOPED_TRACE(label);
    // The classic status picks the branch. After a failure the result byte means nothing and is
    // not looked at. The ASSERT lines leave this helper only, not the test that called it, which
    // is why the long loops ask HasFailure themselves.
    if (QELFailed(classic.status))
    {
        ASSERT_EQ(comparison.verdict, Verdict::Failed);
        ASSERT_TRUE(comparison.failure.has_value());
        EXPECT_EQ(comparison.failure->status, classic.status);
        EXPECT_TRUE(comparison.differences.empty());
        return;
    }
    EXPECT_FALSE(comparison.failure.has_value());
    EXPECT_EQ(comparison.verdict, classic.result == 1 ? Verdict::Equivalent : Verdict::Different);
    EXPECT_EQ(comparison.ClassicReport(), classic.report);
    // Holds only for comparisons that stop at their first difference. A caller that lifts the
    // limit would get longer lists and fail here.
    EXPECT_EQ(comparison.differences.size(), classic.result == 1 ? 0u : 1u);
}

std::string Described(const std::optional<qelxml::Place>& place)
{
    if (!place)
        return "-";
    return std::to_string(place->line) + ":" + std::to_string(place->column) + " " + place->path + " " + place->node;
}

// Everything a comparison tells, as one text.
std::string Described(const Comparison& comparison)
{
    // The verdict goes in as its number, and complete or cut is part of the text, so two
    // comparisons with equal lists still differ if one of them stopped early.
    std::string text = std::to_string(int(comparison.verdict)) + (comparison.complete ? " complete\n" : " cut\n");
    for (const qelxml::Difference& difference : comparison.differences)
        text += std::string(qelxml::KindName(difference.kind)) + " | " + Described(difference.first) + " | " +
                Described(difference.second) + "\n";
    // The position, message and status of a failure are included, so ways that fail at different
    // places do not count as agreeing.
    if (comparison.failure)
    {
        const qelxml::Failure& failure = *comparison.failure;
        text += "failure " + std::to_string(failure.document) + " " + failure.name + " " +
                std::to_string(failure.line) + ":" + std::to_string(failure.column) + " " + failure.message + " " +
                std::to_string(failure.status) + "\n";
    }
    return text + comparison.ClassicReport();
}

// Both ways of holding the documents give the same comparison, windows parsed in steps on one
// thread and on a thread each.
void ExpectPathsAgree(const Document& first, const Document& second, qelxml::Options options, const std::string& label)
{
    // The whole lists serve as the reference. Each document is read three times in here, once for
    // this and once for each thread count, so a stream, spent after its first reading, cannot be
    // passed.
    const std::string whole =
        Described(qelxml::CompareAlong(first, second, options, qelxml::ComparisonPath::WholeLists));
    for (unsigned threads : {1u, 2u})
    {
        // The options were taken by value, so setting the thread count does not reach the caller.
        options.threads = threads;
        EXPECT_EQ(Described(qelxml::CompareAlong(first, second, options, qelxml::ComparisonPath::Windows)), whole)
            << label << " | threads " << threads;
    }
}

const std::vector<std::string>& Documents()
{
    // Neighbours mostly differ in one respect: white space, a comment, attribute order, a prefix,
    // a namespace, CDATA. Five near the end are not well-formed, the empty text among them, while
    // xmlnsx in the last is an ordinary attribute that merely begins like a namespace declaration.
    // The order matters to the concurrency test, which compares each entry with the next and uses
    // its index as option flags.
    static const std::vector<std::string> documents = {
        "<a/>",
        "<a></a>",
        "<a>x</a>",
        "<a> x </a>",
        "<a>\n  <b/>\n</a>",
        "<a><b/></a>",
        "<a><!-- c --><b/></a>",
        "<a><b/><!-- c --></a>",
        "<a x='1' y='2'/>",
        "<a y='2' x='1'/>",
        "<a x='1'/>",
        "<a x='2' y='2'/>",
        "<p:a xmlns:p='u'/>",
        "<q:a xmlns:q='u'/>",
        "<q:a xmlns:q='v'/>",
        "<a xmlns='u'><b/></a>",
        "<a>te<![CDATA[xt]]></a>",
        "<a>text</a>",
        "<a>te<!-- c -->xt</a>",
        "<a><?pi data?></a>",
        "<a><?pi other?></a>",
        "<a>caf\xC3\xA9 \xF0\x9F\x98\x80</a>",
        "<a/><!-- after -->",
        "<!-- before --><a/>",
        "<a><b>1</b><b>2</b><c/></a>",
        "<a><b>1</b><c/></a>",
        "<a>",
        "<a></b>",
        "",
        "<a>&#0;</a>",
        "<a xmlnsx='1'/>",
    };
    return documents;
}

TEST(CompareAgainstClassic, BuffersUnderEveryOptionSet)
{
    // One object serves all the calls, so anything a call left behind in it would show up in a
    // later one. The loops make 31 x 31 pairs under 32 option sets, 30,752 comparisons.
    QELXMLDiff diff;
    for (const std::string& text1 : Documents())
        for (const std::string& text2 : Documents())
            for (unsigned flags = 0; flags < 32; ++flags)
            {
                QELXMLDiffOptions classicOptions = Options(flags);
                const ClassicOutcome classic = RunClassic(
                    [&](unsigned char& result)
                    { return diff.RunWithMemoryBuffers(text1.c_str(), text2.c_str(), classicOptions, result); });
                // The classic call is given no names, yet whole reports are compared, so the
                // documents have to carry the names that its report prints.
                const Comparison comparison = Compare(Document::Utf16(Utf16Of(text1), "src1"),
                                                      Document::Utf16(Utf16Of(text2), "src2"), CompareOptions(flags));
                ExpectAgrees(classic, comparison, text1 + " | " + text2 + " | options " + std::to_string(flags));
                // Stops at the first pair that disagrees; going on could repeat the same failure
                // thousands of times.
                if (HasFailure())
                    return;
            }
}

// Files and in-memory bytes read alike: the encoding comes from the bytes.
class CompareFiles : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& content)
    {
        // The process id keeps test processes that run side by side from overwriting each other's
        // files.
        const std::string path = ::testing::TempDir() + "compare-" + std::to_string(getpid()) + "-" + name;
        // Binary mode keeps the bytes as given. The temporary stream is closed at the end of this
        // statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        _Paths.push_back(path);
        return path;
    }
    void TearDown() override
    {
        // Runs after a failed assertion too. A path written several times is listed several times;
        // the later removals find nothing, and their result is ignored.
        for (const std::string& path : _Paths)
            std::remove(path.c_str());
    }

private:
    std::vector<std::string> _Paths;
};

TEST_F(CompareFiles, FilesAndBytesAgreeWithRun)
{
    // The second and third hold the same text in two encodings, so they have to compare as
    // equivalent. The fourth contains zero bytes and needs its length spelled out: a mark of 2
    // bytes and 4 characters of 2 bytes make 10. The last ends before its root is closed.
    const std::vector<std::string> contents = {
        "<a>x</a>",
        "<?xml version='1.0' encoding='ISO-8859-1'?><a>caf\xE9</a>",
        "<?xml version='1.0' encoding='UTF-8'?><a>caf\xC3\xA9</a>",
        std::string("\xFF\xFE<\0a\0/\0>\0", 10),
        "<a><b/></a>",
        "<a><b/>",
    };
    QELXMLDiff diff;
    for (std::size_t index1 = 0; index1 < contents.size(); ++index1)
        for (std::size_t index2 = 0; index2 < contents.size(); ++index2)
        {
            const std::string path1 = Write("1-" + std::to_string(index1) + ".xml", contents[index1]);
            const std::string path2 = Write("2-" + std::to_string(index2) + ".xml", contents[index2]);
            QELXMLDiffOptions classicOptions = Options(0);
            const ClassicOutcome classic = RunClassic(
                [&](unsigned char& result) { return diff.Run(path1.c_str(), path2.c_str(), classicOptions, result); });
            const std::string label = std::to_string(index1) + " | " + std::to_string(index2);
            ExpectAgrees(classic, Compare(Document::File(path1), Document::File(path2)), "files " + label);
            // The bytes are named by the file's path, because the name appears in the report and
            // the report has to match that of the classic run.
            ExpectAgrees(classic,
                         Compare(Document::Bytes(contents[index1], path1), Document::Bytes(contents[index2], path2)),
                         "bytes " + label);
        }
}

TEST_F(CompareFiles, FailuresNameTheDocumentAndWhere)
{
    const std::string good = Write("good.xml", "<a/>");
    const std::string broken = Write("broken.xml", "<a>\n  <b></a>\n");
    // Only a name: no file is written for it, so opening it fails.
    const std::string missing = ::testing::TempDir() + "compare-no-such-file.xml";

    const Comparison second = Compare(Document::File(good), Document::File(broken));
    ASSERT_EQ(second.verdict, Verdict::Failed);
    EXPECT_EQ(second.failure->document, 2);
    EXPECT_EQ(second.failure->name, broken);
    EXPECT_EQ(second.failure->line, 2u);
    // The second line is two blanks, <b> in columns 3 to 5 and </a> from column 6, so column 8 is
    // the name inside the end tag that does not match.
    EXPECT_EQ(second.failure->column, 8u);
    EXPECT_EQ(second.failure->message, "mismatched tag");
    EXPECT_EQ(second.failure->status, QEL_E_SAX_NOT_WELL_FORMED);
    // A failed comparison has no report, just as ExpectAgrees expects no differences from it.
    EXPECT_EQ(second.ClassicReport(), "");

    // Document 1 is read first: its failure is the one told.
    const Comparison both = Compare(Document::File(missing), Document::File(broken));
    ASSERT_EQ(both.verdict, Verdict::Failed);
    EXPECT_EQ(both.failure->document, 1);
    EXPECT_EQ(both.failure->message, "No such file or directory");
    EXPECT_EQ(both.failure->status, QEL_E_SAX_CANNOT_READ);
    // The file could not be opened, so there is no position to tell and the line stays 0.
    EXPECT_EQ(both.failure->line, 0u);

    const auto checked = qelxml::Check(Document::Bytes("<a>", "text"));
    ASSERT_TRUE(checked.has_value());
    EXPECT_EQ(checked->message, "no element found");
    EXPECT_EQ(checked->line, 1u);
    // The text is three characters long, so its end, where the missing end tag is noticed, is
    // column 4.
    EXPECT_EQ(checked->column, 4u);
    // No value means that the document could be read and is well-formed.
    EXPECT_FALSE(qelxml::Check(Document::File(good)).has_value());
}

TEST_F(CompareFiles, NameThatIsNotUtf8OpensItsFile)
{
    // The byte FF cannot occur in UTF-8, so the name has to reach the file system byte for byte; a
    // conversion on the way would look for another file.
    const std::string path = Write("\xFF.xml", "<b/>");
    const Comparison comparison = Compare(Document::File(path), Document::Bytes("<a/>", "a.xml"));
    ASSERT_EQ(comparison.verdict, Verdict::Different);
    // The comparison keeps the raw bytes of the name, while the report below shows the replacement
    // character in place of the byte.
    EXPECT_EQ(comparison.firstName, path);
    // The report names documents through the platform's strings, as the classic calls do.
    EXPECT_NE(comparison.ClassicReport().find("\xEF\xBF\xBD.xml(1,1) : <b>"), std::string::npos);
}

TEST(CompareDocuments, StreamsAndDescriptorsAreReadAsBytes)
{
    // The last letter is one byte here and two in the pipe, so the verdict depends on each source
    // being decoded by its own encoding.
    std::istringstream stream("<?xml version='1.0' encoding='ISO-8859-1'?><a>caf\xE9</a>");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string piped = "<a>caf\xC3\xA9</a>";
    // Nobody reads yet. This does not block because the few bytes fit into the pipe's buffer; a
    // long text would need a writer on another thread.
    ASSERT_EQ(write(ends[1], piped.data(), piped.size()), static_cast<ssize_t>(piped.size()));
    // Must come before the comparison: while the write end is open, a reader that wants the end of
    // the pipe waits for ever.
    close(ends[1]);
    const Comparison comparison = Compare(Document::Stream(stream, "stream"), Document::Descriptor(ends[0], "pipe"));
    close(ends[0]);
    EXPECT_EQ(comparison.verdict, Verdict::Equivalent);
    EXPECT_EQ(comparison.firstName, "stream");
    EXPECT_EQ(comparison.secondName, "pipe");
}

// The first difference: its kind and both places, named by paths of their own documents.
struct PlaceCase
{
    // Becomes the name of the test, so it has to be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    const char* first;
    const char* second;
    unsigned flags;
    DifferenceKind kind;
    // A path in its own document, or "-" when the difference has no place on that side.
    const char* path1;
    const char* path2;
};

// An attribute's difference is placed at its element. Texts are counted as the document splits
// them: in TextCountsSkippedComments two comments make x the third. When flag 4 skips comments,
// the pieces a and b are compared joined but named by the first, text()[1]. CDATA does not start a
// new text, so in CDataJoinsText d is text()[2]. In EndTag the first document closes a where the
// second opens b, and the closing is named by a itself.
const PlaceCase kPlaceCases[] = {
    PlaceCase{"AttributeValue", "<r><i q='2'/></r>", "<r><i q='3'/></r>", 0, DifferenceKind::AttributeValue,
              "/r[1]/i[1]", "/r[1]/i[1]"},
    PlaceCase{"AttributeOnlyInFirst", "<r a='1' b='2'/>", "<r b='2'/>", 0, DifferenceKind::AttributeOnlyInFirst,
              "/r[1]", "/r[1]"},
    PlaceCase{"AttributeOnlyInSecond", "<r a-b='1'/>", "<r a-b='1' a='1'/>", 0, DifferenceKind::AttributeOnlyInSecond,
              "/r[1]", "/r[1]"},
    PlaceCase{"Renamed", "<r><a/><b/></r>", "<r><a/><c/></r>", 0, DifferenceKind::Name, "/r[1]/b[1]", "/r[1]/c[1]"},
    PlaceCase{"SiblingPositions", "<r><b/><a/><b>x</b></r>", "<r><b/><a/><b>y</b></r>", 0, DifferenceKind::Text,
              "/r[1]/b[2]/text()[1]", "/r[1]/b[2]/text()[1]"},
    PlaceCase{"TextAgainstElement", "<r>x<a/></r>", "<r><a/>x</r>", 0, DifferenceKind::NodeKind, "/r[1]/text()[1]",
              "/r[1]/a[1]"},
    PlaceCase{"TextCountsSkippedComments", "<r>a<!--c-->b<!--c-->x</r>", "<r>a<!--c-->b<!--c-->y</r>", 0,
              DifferenceKind::Text, "/r[1]/text()[3]", "/r[1]/text()[3]"},
    PlaceCase{"JoinedTextNamedByFirstPiece", "<r><x/>a<!--c-->b</r>", "<r><x/>a<!--c-->c</r>", 4, DifferenceKind::Text,
              "/r[1]/text()[1]", "/r[1]/text()[1]"},
    PlaceCase{"CDataJoinsText", "<r>a<![CDATA[b]]>c<x/>d</r>", "<r>a<![CDATA[b]]>c<x/>e</r>", 16, DifferenceKind::Text,
              "/r[1]/text()[2]", "/r[1]/text()[2]"},
    PlaceCase{"Comment", "<r><!--a--></r>", "<r><!--b--></r>", 0, DifferenceKind::Comment, "/r[1]/comment()[1]",
              "/r[1]/comment()[1]"},
    PlaceCase{"Instruction", "<r><?t a?><?u?><?t b?></r>", "<r><?t a?><?u?><?t c?></r>", 0,
              DifferenceKind::ProcessingInstruction, "/r[1]/processing-instruction('t')[2]",
              "/r[1]/processing-instruction('t')[2]"},
    PlaceCase{"EndTag", "<r><a></a></r>", "<r><a><b/></a></r>", 0, DifferenceKind::NodeKind, "/r[1]/a[1]",
              "/r[1]/a[1]/b[1]"},
    PlaceCase{"PrefixedNames", "<p:r xmlns:p='u'><p:a/></p:r>", "<q:r xmlns:q='u'><q:b/></q:r>", 10,
              DifferenceKind::Name, "/p:r[1]/p:a[1]", "/q:r[1]/q:b[1]"},
    PlaceCase{"AfterTheRoot", "<r/><!--a-->", "<r/><!--b-->", 0, DifferenceKind::Comment, "/comment()[1]",
              "/comment()[1]"},
    PlaceCase{"FirstLonger", "<r/><?t?>", "<r/>", 0, DifferenceKind::OnlyInFirst, "/processing-instruction('t')[1]",
              "-"},
    PlaceCase{"SecondLonger", "<r/>", "<r/><!--x-->", 0, DifferenceKind::OnlyInSecond, "-", "/comment()[1]"}};

class FirstDifference : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(FirstDifference, HasItsKindAndPaths)
{
    const PlaceCase& place = GetParam();
    const Comparison comparison = Compare(Document::Bytes(place.first, "1.xml"), Document::Bytes(place.second, "2.xml"),
                                          CompareOptions(place.flags));
    ASSERT_EQ(comparison.verdict, Verdict::Different);
    // The size is asserted before the element is taken, since the lines below would otherwise read
    // past an empty list.
    ASSERT_EQ(comparison.differences.size(), 1u);
    const qelxml::Difference& difference = comparison.differences[0];
    EXPECT_EQ(difference.kind, place.kind);
    EXPECT_EQ(difference.first ? difference.first->path : "-", place.path1);
    EXPECT_EQ(difference.second ? difference.second->path : "-", place.path2);
    // Stopping at the first difference leaves the comparison incomplete even where nothing more
    // differs, as in SecondLonger.
    EXPECT_FALSE(comparison.complete);
}

INSTANTIATE_TEST_SUITE_P(Pairs, FirstDifference, ::testing::ValuesIn(kPlaceCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& parameter)
                         { return std::string(parameter.param.name); });

TEST(FirstDifferencePlaces, CarryTheRecordsPositionsAndTextForms)
{
    // Flag 1 skips white space. Without it the differing indentation before i would be the first
    // difference and the attribute would not be reached.
    const Comparison comparison = Compare(Document::Bytes("<r>\n  <i q='2'/>\n</r>", "a"),
                                          Document::Bytes("<r>\n<i q='3'/></r>", "b"), CompareOptions(1));
    ASSERT_EQ(comparison.differences.size(), 1u);
    const qelxml::Place& first = *comparison.differences[0].first;
    const qelxml::Place& second = *comparison.differences[0].second;
    EXPECT_EQ(first.line, 2u);
    // Two blanks of indentation put the tag in column 3; in the second document it starts its
    // line, at column 1.
    EXPECT_EQ(first.column, 3u);
    // The node is written out anew rather than copied from the source: double quotes, and no slash
    // although the element is empty.
    EXPECT_EQ(first.node, "<i q=\"2\">");
    EXPECT_EQ(second.line, 2u);
    EXPECT_EQ(second.column, 1u);
    EXPECT_EQ(comparison.ClassicReport(), "Files are different:\na(2,3) : <i q=\"2\">\nb(2,1) : <i q=\"3\">\n");
}

// The windows, each document parsed on its own thread, against the whole lists.
TEST(CompareThreadsAgainstWholeLists, TablesUnderOptionSets)
{
    // Each pair runs three comparisons here, so ten option sets stand in for the 32, which still
    // makes 28,830 comparisons.
    for (const std::string& text1 : Documents())
        for (const std::string& text2 : Documents())
            for (unsigned flags : {0u, 1u, 2u, 4u, 5u, 8u, 16u, 20u, 21u, 31u})
            {
                const std::string label = text1 + " | " + text2 + " | options " + std::to_string(flags);
                ExpectPathsAgree(Document::Bytes(text1, "src1"), Document::Bytes(text2, "src2"), CompareOptions(flags),
                                 label);
                if (HasFailure())
                    return;
            }
}

TEST(CompareThreadsAgainstWholeLists, PlaceCases)
{
    // Takes the table of places again, so the windows have to name each sort of node just as the
    // whole lists do.
    for (const PlaceCase& place : kPlaceCases)
        ExpectPathsAgree(Document::Bytes(place.first, "1.xml"), Document::Bytes(place.second, "2.xml"),
                         CompareOptions(place.flags), place.name);
}

// A document of count items, long enough that its records cross many batches; item
// changed (when below count) holds other text.
std::string Items(int count, int changed = -1, const std::string& tail = "")
{
    // The default of -1 matches no item, because the numbers start at 0. The tail goes in after
    // the last item, still inside the list.
    std::string text = "<?xml version='1.0'?>\n<list kind='items'>\n";
    for (int item = 0; item < count; ++item)
        text += "  <item n='" + std::to_string(item) + "'>" + (item == changed ? "other" : "text") +
                "<!--c--><b/></item>\n";
    return text + tail + "</list>\n";
}

// A text of count pieces joined across comments, a run that spans many batches.
std::string LongRun(int count, char last)
{
    // With comments skipped the pieces become one text whose last character alone may differ. The
    // difference is then found at the end of the run but named by its first piece, which by that
    // time lies many batches back.
    std::string text = "<r><a/>";
    for (int piece = 0; piece < count; ++piece)
        text += "p<!--c-->";
    return text + last + "<z/></r>";
}

TEST(CompareThreadsAgainstWholeLists, PairsAcrossManyBatches)
{
    const int count = 3000;
    const std::string base = Items(count);
    // Covers equal documents, one longer than the other in both directions, and a change in the
    // first item, in the middle and in the last. Runs of 5000 and 5001 pieces first differ at
    // character 5001, where one has x and the other another p.
    std::vector<std::pair<std::string, std::string>> pairs = {
        {base, base},
        {base, Items(count + 1)},
        {Items(count + 1), base},
        {base, Items(count, 0)},
        {base, Items(count, 682)},
        {base, Items(count, count - 1)},
        {base, Items(count, -1, "  <!--after-->\n")},
        {LongRun(5000, 'x'), LongRun(5000, 'y')},
        {LongRun(5000, 'x'), LongRun(5001, 'x')},
        {LongRun(5000, 'x'), LongRun(5000, 'x')},
    };
    for (std::size_t index = 0; index < pairs.size(); ++index)
        for (unsigned flags : {0u, 1u, 4u, 5u, 31u})
            ExpectPathsAgree(Document::Bytes(pairs[index].first, "1.xml"),
                             Document::Bytes(pairs[index].second, "2.xml"), CompareOptions(flags),
                             "pair " + std::to_string(index) + " options " + std::to_string(flags));
}

// A level with names distinct children, then repeats of some; a second level at the same depth,
// counted afresh, with a repeated child of its own. All names share their length and end units.
// The first level's repeats hold repeated, the second level's child second.
std::string ManyNames(int names, const std::string& repeated, const std::string& second)
{
    // Adding 100000 gives six digits for the indexes used here, so names differ only in the
    // middle, as in n100003z. Telling them apart by length or by their ends would mix up their
    // counts.
    auto name = [](int index) { return "n" + std::to_string(100000 + index) + "z"; };
    std::string text = "<r><g>";
    // Each name is used for an element and for an instruction, whose positions have to be counted
    // apart.
    for (int index = 0; index < names; ++index)
        text += "<" + name(index) + "/><?" + name(index) + "?>";
    // Needs at least five names: with four, names - 1 would be 3 again, and with fewer the index 3
    // would not be among the names of the first pass.
    for (int index : {3, 0, names - 1})
        text += "<?" + name(index) + " " + repeated + "?><" + name(index) + ">" + repeated + "</" + name(index) + ">";
    return text + "</g><g><" + name(1) + "/><" + name(1) + ">" + second + "</" + name(1) + "></g></r>";
}

TEST(CompareThreadsAgainstWholeLists, ManyDistinctSiblingNamesThenRepeats)
{
    for (int names : {5, 9, 40, 5000})
    {
        const std::string base = ManyNames(names, "a", "x");
        // One variant differs in the repeats of the first level and the other only in the second
        // level, so a wrong count on either level is reached.
        for (const std::string& other : {ManyNames(names, "b", "x"), ManyNames(names, "a", "y")})
            ExpectPathsAgree(Document::Bytes(base, "1.xml"), Document::Bytes(other, "2.xml"), CompareOptions(0),
                             std::to_string(names) + " names");
    }
    // Returns the path in the first document, and so expects a difference that has a place there.
    const auto firstPath = [](const std::string& first, const std::string& second)
    {
        const Comparison comparison =
            qelxml::CompareAlong(Document::Bytes(first, "1.xml"), Document::Bytes(second, "2.xml"), CompareOptions(0),
                                 qelxml::ComparisonPath::Windows);
        return comparison.differences.empty() ? "-" : comparison.differences[0].first->path;
    };
    // The repeats begin with index 3. Its instruction appeared once in the first pass, so this is
    // the second of that name.
    EXPECT_EQ(firstPath(ManyNames(40, "a", "x"), ManyNames(40, "b", "x")),
              "/r[1]/g[1]/processing-instruction('n100003z')[2]");
    // The name n100001z also occurs once in the first g. Had its count been carried over, the
    // repeated child would be number 3 instead of 2.
    EXPECT_EQ(firstPath(ManyNames(40, "a", "x"), ManyNames(40, "a", "y")), "/r[1]/g[2]/n100001z[2]/text()[1]");
}

// Broken documents: cut short, or with a stray '<', at each position of either document, before
// and after the difference, both broken; document 1's failure is the one told.
TEST(CompareThreadsAgainstWholeLists, FailuresAtEveryPosition)
{
    const std::string good = "<r a='1'>\n  <x>one</x><!--c--><y/>\n  <x>two</x>\n</r>\n";
    const std::string other = "<r a='1'>\n  <x>one</x><!--c--><y/>\n  <x>TWO</x>\n</r>\n";
    // Cutting keeps the characters before the position, so at 0 the document is empty. The stray
    // character is put in at the position and the rest follows it.
    auto broken = [](const std::string& text, std::size_t at, bool cut)
    { return cut ? text.substr(0, at) : text.substr(0, at) + "<" + text.substr(at); };
    // The end position is included: there the cut leaves the document whole, and the stray
    // character comes after everything else.
    for (std::size_t at = 0; at <= good.size(); ++at)
        for (bool cut : {true, false})
        {
            const std::string label = "at " + std::to_string(at) + (cut ? " cut" : " stray <");
            const std::string broken1 = broken(good, at, cut);
            const std::string broken2 = broken(other, at, cut);
            ExpectPathsAgree(Document::Bytes(broken1, "1.xml"), Document::Bytes(good, "2.xml"), {}, "1 " + label);
            ExpectPathsAgree(Document::Bytes(good, "1.xml"), Document::Bytes(broken2, "2.xml"), {}, "2 " + label);
            ExpectPathsAgree(Document::Bytes(broken1, "1.xml"), Document::Bytes(other, "2.xml"), {}, "1d " + label);
            // The second document is broken at the mirrored position, so an early failure on one
            // side meets a late one on the other. Both texts have the same length, which keeps the
            // position in range.
            ExpectPathsAgree(Document::Bytes(broken1, "1.xml"),
                             Document::Bytes(broken(other, good.size() - at, cut), "2.xml"), {}, "both " + label);
        }
    // The same across batches: a late failure after an early difference, and one before it.
    const std::string large = Items(3000);
    // Position 20 lies inside the XML declaration, before the difference in item 1. The other two
    // come after it, the last within the closing tag of the list.
    for (std::size_t at : {std::size_t(20), large.size() / 3, large.size() - 3})
    {
        const std::string cut = large.substr(0, at);
        ExpectPathsAgree(Document::Bytes(cut, "1.xml"), Document::Bytes(Items(3000, 1), "2.xml"), {}, "large 1");
        ExpectPathsAgree(Document::Bytes(Items(3000, 1), "1.xml"), Document::Bytes(cut, "2.xml"), {}, "large 2");
        // The second document ends at half the length of the first, so its failure comes earlier
        // in the text and still must not be the one told.
        ExpectPathsAgree(Document::Bytes(cut, "1.xml"), Document::Bytes(large.substr(0, at / 2), "2.xml"), {},
                         "large both");
    }
}

// A difference at the first record, while the other document's thread is still parsing: the
// comparison waits for both ends, so a failure late in either document still wins.
TEST(CompareThreadsEarlyDifference, AtTheFirstRecordWhileTheOtherParses)
{
    const std::string large = Items(20000);
    qelxml::Options options;
    options.threads = 2;
    // The roots already differ, but the verdict has to wait until the 20,000 items have been
    // parsed, since a failure among them would replace it.
    const Comparison different =
        Compare(Document::Bytes("<other/>", "1.xml"), Document::Bytes(large, "2.xml"), options);
    ASSERT_EQ(different.verdict, Verdict::Different);
    EXPECT_EQ(different.differences.at(0).second->path, "/list[1]");
    // Dropping the last two characters takes the closing bracket of the end tag, so the failure is
    // at the very end.
    const Comparison late = Compare(Document::Bytes("<other/>", "1.xml"),
                                    Document::Bytes(large.substr(0, large.size() - 2), "2.xml"), options);
    ASSERT_EQ(late.verdict, Verdict::Failed);
    EXPECT_EQ(late.failure->document, 2);
    // The stray character follows a complete document, so document 1 fails long after the
    // difference is known.
    const Comparison first =
        Compare(Document::Bytes(large + "<", "1.xml"), Document::Bytes("<other/>", "2.xml"), options);
    ASSERT_EQ(first.verdict, Verdict::Failed);
    EXPECT_EQ(first.failure->document, 1);
}

// A stream that hands its text out a piece at a time and counts what it handed out.
class CountingBuffer : public std::streambuf
{
public:
    explicit CountingBuffer(std::string text) : _Text(std::move(text)) {}
    // Counts whole pieces handed out, not characters taken from them, so it can run ahead of the
    // reader by up to 4096.
    std::size_t Served() const { return _Served; }

protected:
    // Called when the current piece is used up. It offers the next one and returns its first
    // character without consuming it, as the stream library requires.
    int_type underflow() override
    {
        if (_Served == _Text.size())
            return traits_type::eof();
        const std::size_t piece = std::min<std::size_t>(4096, _Text.size() - _Served);
        char* begin = _Text.data() + _Served;
        setg(begin, begin, begin + piece);
        _Served += piece;
        // The conversion keeps a byte such as FF from being taken for the end of the stream.
        return traits_type::to_int_type(*begin);
    }

private:
    std::string _Text;
    std::size_t _Served = 0;
};

// Once document 1 has failed, document 2 is not wanted: its parse stops, unread to its end.
TEST(CompareThreadsEarlyDifference, DocumentTwoIsLeftOnceDocumentOneFails)
{
    // Has to be large: on two threads the parse of document 2 runs while document 1 fails after
    // four characters, and a short text could be read to its end before the failure is known.
    const std::string large = Items(400000);
    for (unsigned threads : {1u, 2u})
    {
        // The stream keeps a pointer to this buffer, so the buffer is declared first and outlives
        // it. Each round needs a new one, because reading uses it up.
        CountingBuffer buffer(large);
        std::istream stream(&buffer);
        qelxml::Options options;
        options.threads = threads;
        const Comparison comparison =
            Compare(Document::Bytes("<a><", "1.xml"), Document::Stream(stream, "2.xml"), options);
        ASSERT_EQ(comparison.verdict, Verdict::Failed);
        EXPECT_EQ(comparison.failure->document, 1);
        EXPECT_LT(buffer.Served(), large.size()) << "threads " << threads;
    }
}

// A stream that throws while it is read, on either document's thread: memory running out, or
// something that is no std::exception.
class ThrowingBuffer : public std::streambuf
{
public:
    ThrowingBuffer(std::string text, bool outOfMemory) : _Text(std::move(text)), _OutOfMemory(outOfMemory)
    {
        // Done in the body, once the text is in its member: the pointers refer to the object's own
        // storage, not to the argument. All the text can be read before the first throw.
        setg(_Text.data(), _Text.data(), _Text.data() + _Text.size());
    }

protected:
    int_type underflow() override
    {
        if (_OutOfMemory)
            throw std::bad_alloc();
        // A plain int, so a handler for std::exception alone would not catch it.
        throw 42;
    }

private:
    std::string _Text;
    bool _OutOfMemory;
};

// Memory that runs out is no document's failure; anything else a stream throws is that
// document's: the same on one thread and two, in windows and whole.
TEST(CompareThreadsAgainstWholeLists, StreamsThatThrowOnEitherThread)
{
    const std::string large = Items(3000);
    for (bool outOfMemory : {true, false})
        for (int broken = 1; broken <= 2; ++broken)
        {
            unsigned threads = 1;
            // Builds new streams for each call, since a comparison uses them up. It sees the
            // thread count by reference, so the loop below steers it through that variable.
            auto compareAlong = [&](qelxml::ComparisonPath path)
            {
                // Half the text comes through first, so the exception arrives in the middle of the
                // parse rather than on opening.
                ThrowingBuffer buffer(large.substr(0, large.size() / 2), outOfMemory);
                std::istream throwing(&buffer);
                // A stream normally swallows what its buffer throws and just sets its bad bit.
                // With that bit in the mask the original exception is thrown on, so running out of
                // memory can be told from a failed read.
                throwing.exceptions(std::ios::badbit);
                std::istringstream whole(large);
                std::istream& stream1 = broken == 1 ? throwing : whole;
                std::istream& stream2 = broken == 2 ? throwing : whole;
                qelxml::Options options;
                options.threads = threads;
                return qelxml::CompareAlong(Document::Stream(stream1, "1.xml"), Document::Stream(stream2, "2.xml"),
                                            options, path);
            };
            for (threads = 1; threads <= 2; ++threads)
            {
                SCOPED_TRACE("document " + std::to_string(broken) + (outOfMemory ? " out of memory" : " throws 42") +
                             ", threads " + std::to_string(threads));
                const Comparison windows = compareAlong(qelxml::ComparisonPath::Windows);
                EXPECT_EQ(Described(windows), Described(compareAlong(qelxml::ComparisonPath::WholeLists)));
                ASSERT_TRUE(windows.failure.has_value());
                const qelxml::Failure& failure = *windows.failure;
                EXPECT_EQ(failure.kind,
                          outOfMemory ? qelxml::FailureKind::OutOfMemory : qelxml::FailureKind::CannotRead);
                // Memory belongs to neither document, hence 0; otherwise the number is that of the
                // throwing stream.
                EXPECT_EQ(failure.document, outOfMemory ? 0 : broken);
                EXPECT_EQ(failure.message, outOfMemory ? "out of memory" : "the stream threw an exception");
            }
        }
}

// A reader of the caller's that hands its text out in pieces, then fails as told: with a
// reason, or by throwing.
class PieceReader : public qelxml::ByteReader
{
public:
    // What the reader does once its text is used up: report the end, fail with a reason, or throw.
    enum class End
    {
        Clean,
        Reason,
        Throws
    };
    PieceReader(std::string text, End end) : _Text(std::move(text)), _End(end) {}

    // Returning true with bytes means there may be more, true with none is the end, and false is a
    // failure explained by the reason.
    bool Read(char* buffer, std::size_t capacity, std::size_t& got, std::string& reason) override
    {
        // At most seven bytes at a time, so tags and names are split between calls, and never more
        // than the buffer holds or the text has left.
        got = std::min<std::size_t>({capacity, 7, _Text.size() - _At});
        std::copy_n(_Text.data() + _At, got, buffer);
        _At += got;
        // The ending is acted on only when nothing is left, so the whole text is delivered before
        // a failure.
        if (got > 0 || _End == End::Clean)
            return true;
        if (_End == End::Throws)
            throw 42;
        reason = "spool gone";
        return false;
    }

private:
    std::string _Text;
    std::size_t _At = 0;
    End _End;
};

// A reader's bytes compare as the same bytes in memory, on one thread and two; its failure is
// its document's, with the reader's reason.
TEST(CompareThreadsAgainstWholeLists, ReadersOfTheCallersOwn)
{
    const std::string large = Items(3000);
    const struct
    {
        PieceReader::End end;
        std::string text;
        // Empty for a reader that ends cleanly; the loop uses this to choose between the two sets
        // of checks.
        std::string message;
    } cases[] = {
        {PieceReader::End::Clean, large, ""},
        {PieceReader::End::Clean, Items(3000, 2999), ""},
        {PieceReader::End::Reason, large.substr(0, 5000), "spool gone"},
        {PieceReader::End::Throws, large.substr(0, 5000), "the reader threw an exception"},
    };
    for (const auto& c : cases)
        for (unsigned threads : {1u, 2u})
        {
            SCOPED_TRACE(c.message + " threads " + std::to_string(threads));
            // Made anew for each thread count, as the position only moves forward.
            PieceReader reader(c.text, c.end);
            qelxml::Options options;
            options.threads = threads;
            const Comparison comparison =
                Compare(Document::Bytes(large, "1.xml"), Document::Reader(reader, "2.xml"), options);
            if (c.message.empty())
            {
                // The same bytes from memory, under default options, are the reference, so reading
                // in small pieces may change neither the places nor the report.
                EXPECT_EQ(Described(comparison),
                          Described(Compare(Document::Bytes(large, "1.xml"), Document::Bytes(c.text, "2.xml"))));
                continue;
            }
            ASSERT_TRUE(comparison.failure.has_value());
            EXPECT_EQ(comparison.failure->kind, qelxml::FailureKind::CannotRead);
            EXPECT_EQ(comparison.failure->document, 2);
            EXPECT_EQ(comparison.failure->message, c.message);
        }
}

// Many comparisons at once, first calls included, each give what one alone gives.
TEST(CompareConcurrency, ThreadsGetWhatOneThreadGets)
{
    const std::vector<std::string>& documents = Documents();
    std::vector<std::string> expected(documents.size());
    auto reportOf = [&](std::size_t index)
    {
        // Each document meets the next one, and the last wraps round to the first.
        const std::string& other = documents[(index + 1) % documents.size()];
        // The index doubles as the option flags, so the 31 documents run under the sets 0 to 30.
        qelxml::Options options = CompareOptions(unsigned(index));
        // Half the calls start two threads of their own.
        options.threads = index % 2 == 0 ? 1 : 2;
        const Comparison comparison =
            Compare(Document::Bytes(documents[index], "one"), Document::Utf16(Utf16Of(other), "two"), options);
        return std::to_string(int(comparison.verdict)) + comparison.ClassicReport() +
               (comparison.failure ? comparison.failure->message : "");
    };
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes to its own entry and none of the
    // entries moves meanwhile.
    std::vector<std::vector<std::string>> seen(8);
    for (std::size_t thread = 0; thread < seen.size(); ++thread)
        threads.emplace_back(
            [&, thread]
            {
                // The first round records and the later 19 compare. A deviation is noted as
                // "changed", which cannot equal an expected text because those begin with the
                // verdict's number. Assertions wait for the main thread.
                for (int round = 0; round < 20; ++round)
                    for (std::size_t index = 0; index < documents.size(); ++index)
                        if (round == 0)
                            seen[thread].push_back(reportOf(index));
                        else if (seen[thread][index] != reportOf(index))
                            seen[thread][index] = "changed";
            });
    // All threads have to be finished before their results are read.
    for (std::thread& thread : threads)
        thread.join();
    // Worked out only after the threads are done: doing it earlier would make this test's first
    // calls on one thread, and the threads would no longer start them together.
    for (std::size_t index = 0; index < documents.size(); ++index)
        expected[index] = reportOf(index);
    for (const auto& one : seen)
        EXPECT_EQ(one, expected);
}

} // namespace
