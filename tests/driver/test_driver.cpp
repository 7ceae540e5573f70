/*
 * Runs whole comparisons through QELXMLDiff, on buffers, files and sources supplied by the caller,
 * and checks the returned status, the result byte and the exact text printed. Each run goes
 * through Capture, which packs these three into an Outcome that the tests compare as one value.
 * Most tests are tables of cases, each handed to a parameterized test that is named after the
 * case. The parse failure tests also install the counting parser factory, whose counters are
 * global, to see which documents were opened. The caller's sources count the questions put to them
 * and can change the options in the middle of a run.
 */
#include "QELXMLDiff.h"
#include "QELXMLDiffOptions.h"
#include "driver/FaultySAX2Factory.h"
#include "sax/QELISAXInputSource.h"
#include "sax/QELIXMLSAX2Factory.h"
#include "support/CapturedStdout.h"
#include "support/TestOptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

namespace
{

// Status, result and everything printed on standard output by one call.
struct Outcome
{
    HRESULT status;
    int result;
    std::string output;
    bool operator==(const Outcome& other) const
    {
        return status == other.status && result == other.result && output == other.output;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Outcome. The status is printed in hex, and the stream is set back to decimal before the result.
void PrintTo(const Outcome& outcome, std::ostream* os)
{
    *os << "{status " << std::hex << "0x" << static_cast<unsigned>(outcome.status) << std::dec << ", result "
        << outcome.result << ", output \"" << outcome.output << "\"}";
}

// Seeds the result byte with resultBefore, then makes the call while standard output is captured.
// The braces evaluate from left to right after the call has returned, so they read the byte that
// the call left behind and all that it printed.
template <class Call>
Outcome Capture(Call call, unsigned char resultBefore)
{
    unsigned char result = resultBefore;
    CapturedStdout output;
    const HRESULT status = call(result);
    return {status, result, output.Text()};
}

// The default of 7 is neither 0 nor 1, so a call that leaves the result byte alone shows up as
// result 7. Tests that expect 1 may pass 0 instead, for the same reason.
Outcome CompareBuffers(QELXMLDiff& diff, const char* text1, const char* text2, unsigned flags,
                       unsigned char resultBefore = 7)
{
    QELXMLDiffOptions options = Options(flags);
    return Capture([&](unsigned char& result) { return diff.RunWithMemoryBuffers(text1, text2, options, result); },
                   resultBefore);
}

Outcome CompareFiles(QELXMLDiff& diff, const std::string& path1, const std::string& path2, unsigned flags,
                     unsigned char resultBefore = 7)
{
    QELXMLDiffOptions options = Options(flags);
    return Capture([&](unsigned char& result) { return diff.Run(path1.c_str(), path2.c_str(), options, result); },
                   resultBefore);
}

// QEL_TEST_DATA_DIR has to be a string literal defined by the build; the files lie in its driver
// folder.
std::string DataPath(const char* name) { return std::string(QEL_TEST_DATA_DIR) + "/driver/" + name; }

// ------------------------------------------------------------ end to end on buffers

struct BufferCase
{
    const char* name;
    const char* text1;
    const char* text2;
    unsigned flags;
    Outcome expected;
};

// Prints the name alone, so a failing case is not buried under its documents.
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

class BufferComparison : public testing::TestWithParam<BufferCase>
{
};

TEST_P(BufferComparison, GivesStatusResultAndReport)
{
    const BufferCase& c = GetParam();
    QELXMLDiff diff;
    EXPECT_EQ(CompareBuffers(diff, c.text1, c.text2, c.flags), c.expected);
}

// Equal documents print nothing at all. This has to stand before the tables that copy it, because
// objects in one file are initialized in the order of their definitions.
const Outcome kMatch = {S_OK, 1, ""};

// Positions are line and column counted from 1: in "<a>\n  <b>t</b>" the text follows two spaces
// and a three-character tag, hence (2,6). Text pieces separated by an ignored comment or CDATA
// border count as one run, reported at its first piece: "ab", "c", "de" equals "a", "bcd", "e", as
// both give "abcde". When one document merely runs out of nodes, the message has no heading, no
// positions and no line break at its end.
const BufferCase kBufferCases[] = {
    {"Identical", "<a x=\"1\"><b>t</b><!--c--><?p d?><![CDATA[z]]></a>",
     "<a x=\"1\"><b>t</b><!--c--><?p d?><![CDATA[z]]></a>", 0, kMatch},
    {"AttributeOrderDoesNotMatter", "<a x=\"1\" y=\"2\"/>", "<a y=\"2\" x=\"1\"/>", 0, kMatch},
    {"OneDifference",
     "<a>\n  <b>t</b>\n</a>",
     "<a>\n  <b>u</b>\n</a>",
     0,
     {S_OK, 0, "Files are different:\nsrc1(2,6) : \"t\"\nsrc2(2,6) : \"u\"\n"}},
    {"OnlyFirstOfTwoDifferences",
     "<a><b k=\"1\"/><c>2</c></a>",
     "<a><b k=\"9\"/><d>2</d></a>",
     0,
     {S_OK, 0, "Files are different:\nsrc1(1,4) : <b k=\"1\">\nsrc2(1,4) : <b k=\"9\">\n"}},
    {"DifferentKinds",
     "<a><b/></a>",
     "<a>t</a>",
     0,
     {S_OK, 0, "Files are different:\nsrc1(1,4) : <b>\nsrc2(1,4) : \"t\"\n"}},
    {"SecondDocumentLonger", "<a/>", "<a/><!--tail-->", 0, {S_OK, 0, "src2 contains more XML nodes than src1"}},
    {"FirstDocumentLonger", "<a/><?pi?>", "<a/>", 0, {S_OK, 0, "src1 contains more XML nodes than src2"}},
    {"DifferenceOnJoinedText",
     "<a>x<!--c-->y</a>",
     "<a>xz</a>",
     COMMENTS,
     {S_OK, 0, "Files are different:\nsrc1(1,4) : \"xy\"\nsrc2(1,4) : \"xz\"\n"}},
    {"JoinedTextMatchesWholeText", "<a>x<![CDATA[y]]>z</a>", "<a>xyz</a>", CDATA, kMatch},
    {"RunsSplitDifferently", "<a>ab<!--c-->c<!--d-->de</a>", "<a>a<!--c-->bcd<!--e-->e</a>", COMMENTS, kMatch},
    {"EmptyCDataInsideRun", "<a>x<![CDATA[]]>y</a>", "<a>xy</a>", CDATA, kMatch},
    {"RunIsPrefixOfText",
     "<a>ab<!--c-->c</a>",
     "<a>abcd</a>",
     COMMENTS,
     {S_OK, 0, "Files are different:\nsrc1(1,4) : \"abc\"\nsrc2(1,4) : \"abcd\"\n"}},
    {"TextIsPrefixOfRun",
     "<a>abc</a>",
     "<a>ab<!--c-->cd</a>",
     COMMENTS,
     {S_OK, 0, "Files are different:\nsrc1(1,4) : \"abc\"\nsrc2(1,4) : \"abcd\"\n"}},
    {"RunsDifferInTheirLastPiece",
     "<a>ab<!--c-->cd</a>",
     "<a>a<!--c-->bce</a>",
     COMMENTS,
     {S_OK, 0, "Files are different:\nsrc1(1,4) : \"abcd\"\nsrc2(1,4) : \"abce\"\n"}},
    {"RunAgainstTag",
     "<a>x<!--c-->y<b/></a>",
     "<a><b/></a>",
     COMMENTS,
     {S_OK, 0, "Files are different:\nsrc1(1,4) : \"xy\"\nsrc2(1,4) : <b>\n"}},
    {"Utf8DeclarationStillReadAsUtf16", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA9\xE2\x82\xAC</a>",
     "<a>\xC3\xA9\xE2\x82\xAC</a>", 0, kMatch},
    {"Latin1DeclarationStillReadAsUtf16", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xC3\xA9</a>",
     "<a>\xC3\xA9</a>", 0, kMatch},
    {"NonAsciiTextReportedInUtf8",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xC3\xA9</a>",
     "<a>e</a>",
     0,
     {S_OK, 0, "Files are different:\nsrc1(2,4) : \"\xC3\xA9\"\nsrc2(1,4) : \"e\"\n"}},
};

// The case name becomes part of the test name, so it has to be unique in its table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, BufferComparison, testing::ValuesIn(kBufferCases),
                         [](const testing::TestParamInfo<BufferCase>& param) { return param.param.name; });

// ------------------------------------------------------------ each option relaxes

struct OptionCase
{
    const char* name;
    // The single option under test, as a flag for Options.
    unsigned flag;
    const char* text1;
    const char* text2;
};

void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class OptionRelaxes : public testing::TestWithParam<OptionCase>
{
};

// The first run, with no option set, proves that the documents really differ; without it, a pair
// that was equal anyway would pass. The second run sets the one flag and starts the result at 0,
// so the 1 in kMatch must be written by the call.
TEST_P(OptionRelaxes, MakesOtherwiseDifferentDocumentsEqual)
{
    const OptionCase& c = GetParam();
    QELXMLDiff diff;
    const Outcome without = CompareBuffers(diff, c.text1, c.text2, 0);
    EXPECT_EQ(without.status, S_OK);
    EXPECT_EQ(without.result, 0);
    EXPECT_NE(without.output, "");
    EXPECT_EQ(CompareBuffers(diff, c.text1, c.text2, c.flag, 0), kMatch);
}

const OptionCase kOptionCases[] = {
    {"IgnoreWhiteSpace", WS, "<a>\n  <b/>\n</a>", "<a><b/></a>"},
    {"IgnorePrefix", PREFIX, "<r xmlns:p=\"u\" xmlns:q=\"u\"><p:a/></r>", "<r xmlns:p=\"u\" xmlns:q=\"u\"><q:a/></r>"},
    {"IgnoreComments", COMMENTS, "<a><!--note--><b/></a>", "<a><b/></a>"},
    {"IgnoreNsAttributes", NSATTR, "<a xmlns:p=\"u\"><b/></a>", "<a><b/></a>"},
    {"IgnoreCData", CDATA, "<a><![CDATA[x]]></a>", "<a>x</a>"},
};

INSTANTIATE_TEST_SUITE_P(Cases, OptionRelaxes, testing::ValuesIn(kOptionCases),
                         [](const testing::TestParamInfo<OptionCase>& param) { return param.param.name; });

// ------------------------------------------------------------ parse failures

struct ParseFailureCase
{
    const char* name;
    const char* text1;
    const char* text2;
    int opens2; // how often document 2 was opened
};

void PrintTo(const ParseFailureCase& c, std::ostream* os) { *os << c.name; }

class ParseFailure : public testing::TestWithParam<ParseFailureCase>
{
};

// A failed parse leaves the result at 1, the same value as for equal documents, so a caller has to
// look at the status first. The byte starts at 0 to show that the call sets it.
TEST_P(ParseFailure, ReturnsTheParserStatusWithResultOne)
{
    const ParseFailureCase& c = GetParam();
    // Made before the comparison, since its constructor zeroes the counters and registers the
    // wrapping factory; its destructor puts the former one back. With default faults it only
    // counts.
    faulty::Override counting;
    QELXMLDiff diff;
    // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(CompareBuffers(diff, c.text1, c.text2, 0, 0), (Outcome{QEL_E_SAX_NOT_WELL_FORMED, 1, ""}));
    EXPECT_EQ(faulty::opens[1], 1);
    // Zero when the first document is broken: the second is not opened at all then.
    EXPECT_EQ(faulty::opens[2], c.opens2);
}

const ParseFailureCase kParseFailureCases[] = {
    {"FirstDocumentUnclosed", "<a>", "<a/>", 0},
    {"FirstDocumentEmpty", "", "<a/>", 0},
    {"SecondDocumentUnclosed", "<a/>", "<a><b></a>", 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseFailure, testing::ValuesIn(kParseFailureCases),
                         [](const testing::TestParamInfo<ParseFailureCase>& param) { return param.param.name; });

// ------------------------------------------------------------ end to end on files

TEST(FileComparison, NamesTheDocumentsByTheirPaths)
{
    QELXMLDiff diff;
    const std::string order = DataPath("order.xml");
    const std::string changed = DataPath("order-changed.xml");
    EXPECT_EQ(CompareFiles(diff, order, DataPath("order-same.xml"), 0), kMatch);
    // The same path given twice must work too, with the file read as both documents.
    EXPECT_EQ(CompareFiles(diff, order, order, 0), kMatch);
    EXPECT_EQ(
        CompareFiles(diff, order, changed, 0),
        (Outcome{S_OK, 0, "Files are different:\n" + order + "(5,18) : \"Ink\"\n" + changed + "(5,18) : \"Paper\"\n"}));
}

TEST(FileComparison, UnreadableOrBrokenFirstFileFailsWithResultOne)
{
    QELXMLDiff diff;
    const std::string order = DataPath("order.xml");
    // A malformed file and a missing one give different statuses, yet both print nothing and set
    // the result from 0 to 1.
    EXPECT_EQ(CompareFiles(diff, DataPath("order-broken.xml"), order, 0, 0),
              (Outcome{QEL_E_SAX_NOT_WELL_FORMED, 1, ""}));
    EXPECT_EQ(CompareFiles(diff, DataPath("no-such-file.xml"), order, 0, 0), (Outcome{QEL_E_SAX_CANNOT_READ, 1, ""}));
}

// ------------------------------------------------------------ sources of the caller

// A caller's source over a document held as a string. Asked for its system id, it
// appends its mark to whatever string it is given, and on its switchAt-th question it
// sets the call's options to switchTo.
class MarkingSource : public QELISAXInputSource
{
public:
    // Keeps a reference to the options and the bare pointer to the mark, so both must outlive the
    // source; switchTo is copied.
    MarkingSource(const char* text, const char* mark, QELXMLDiffOptions& options, int switchAt,
                  const QELXMLDiffOptions& switchTo)
        : _Mark(mark), _Options(options), _SwitchAt(switchAt), _SwitchTo(switchTo)
    {
        QELIXMLSAX2Factory_var factory;
        CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX);
        factory->CreateInputSourceFromBuffer(text, "unused", _Real);
        _Real->SetEncoding("UTF-16");
    }
    HRESULT SetEncoding(const QELUnicodeString& encoding) override { return _Real->SetEncoding(encoding); }
    HRESULT GetEncoding(QELUnicodeString& encoding) override { return _Real->GetEncoding(encoding); }
    HRESULT GetSystemId(QELUnicodeString& systemId) override
    {
        // Counts before it compares, so the first question is number 1 and a switchAt of 0 matches
        // none.
        if (++questions == _SwitchAt)
            _Options = _SwitchTo;
        // Appends instead of assigning, so a name left over from an earlier question would show in
        // the report as "oneone".
        systemId.Append(_Mark);
        return S_OK;
    }
    HRESULT Open(QELUnicodeString& reason) override { return _Real->Open(reason); }
    HRESULT Read(void* buffer, std::int32_t capacity, std::int32_t& bytesRead, QELUnicodeString& reason) override
    {
        return _Real->Read(buffer, capacity, bytesRead, reason);
    }

    int questions = 0;

private:
    QELISAXInputSource_var _Real;
    const char* _Mark;
    // The very object passed to RunWithSources, so that assigning to it changes the options of the
    // running comparison.
    QELXMLDiffOptions& _Options;
    int _SwitchAt;
    QELXMLDiffOptions _SwitchTo;
};

struct CallerSourceCase
{
    const char* name;
    const char* text1;
    const char* text2;
    int switchAt; // the question to source 2 that switches the options; 0: never
    unsigned switchTo;
    int questions; // how often each source is asked: once by the reader, then once per step
    Outcome expected;
};

void PrintTo(const CallerSourceCase& c, std::ostream* os) { *os << c.name; }

class CallerSources : public testing::TestWithParam<CallerSourceCase>
{
};

// Each step asks both sources once, with an empty name, and reads the options anew.
TEST_P(CallerSources, AreAskedEveryStepWithAnEmptyName)
{
    const CallerSourceCase& c = GetParam();
    QELXMLDiffOptions options = Options(0);
    const QELXMLDiffOptions switchTo = Options(c.switchTo);
    // The handles adopt the sources and own them; the bare pointers are kept to read the counters
    // and stay valid while the handles live. Only the second source gets a switchAt, so the first
    // one leaves the options alone.
    MarkingSource* marking1 = new MarkingSource(c.text1, "one", options, 0, switchTo);
    MarkingSource* marking2 = new MarkingSource(c.text2, "two", options, c.switchAt, switchTo);
    const QELISAXInputSource_var source1 = QELISAXInputSource_var::Adopt(marking1);
    const QELISAXInputSource_var source2 = QELISAXInputSource_var::Adopt(marking2);
    QELXMLDiff diff;
    EXPECT_EQ(Capture([&](unsigned char& result) { return diff.RunWithSources(source1, source2, options, result); }, 7),
              c.expected);
    EXPECT_EQ(marking1->questions, c.questions);
    EXPECT_EQ(marking2->questions, c.questions);
}

// In Match each document gives five nodes: start of a, start and end of b, the text, end of a.
// With the reader's question and a last step that finds both at their end, that makes 7. A switch
// at question 4 falls in step 3, so the comment met in step 4 is skipped; at question 5 it falls
// in step 4 itself, too late for that comment. Prefixes act sooner: a switch at question 3 already
// counts for p:b against q:b in that same step 2.
const CallerSourceCase kCallerSourceCases[] = {
    {"Match", "<a><b/>t</a>", "<a><b/>t</a>", 0, 0, 7, kMatch},
    {"DifferenceNamesEachSourceByOneAnswer",
     "<a><b/>t</a>",
     "<a><b/>u</a>",
     0,
     0,
     5,
     {S_OK, 0, "Files are different:\none(1,8) : \"t\"\ntwo(1,8) : \"u\"\n"}},
    {"CountMismatch", "<a/>", "<a/><?p?>", 0, 0, 4, {S_OK, 0, "two contains more XML nodes than one"}},
    {"OptionsSwitchedDuringTheWalkApplyFromTheNextStep", "<a><b/><!--c--><d/></a>", "<a><b/><d/></a>", 4, COMMENTS, 8,
     kMatch},
    {"JoinedTextOfCallerSources",
     "<a>x<!--c-->y</a>",
     "<a>xz</a>",
     2,
     COMMENTS,
     3,
     {S_OK, 0, "Files are different:\none(1,4) : \"xy\"\ntwo(1,4) : \"xz\"\n"}},
    {"PrefixesIgnoredFromTheStepThatSwitchedThem", "<a xmlns:p='u' xmlns:q='u'><p:b/></a>",
     "<a xmlns:p='u' xmlns:q='u'><q:b/></a>", 3, PREFIX, 6, kMatch},
    {"OptionsSwitchedTooLate",
     "<a><b/><!--c--><d/></a>",
     "<a><b/><d/></a>",
     5,
     COMMENTS,
     5,
     {S_OK, 0, "Files are different:\none(1,8) : <!--c-->\ntwo(1,8) : <d>\n"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CallerSources, testing::ValuesIn(kCallerSourceCases),
                         [](const testing::TestParamInfo<CallerSourceCase>& param) { return param.param.name; });

// ------------------------------------------------------------ one object, many calls

TEST(SameObject, EachCallBehavesAsOnAFreshObject)
{
    // Runs a difference, a match, a count mismatch and the first difference again on one object,
    // so that anything kept from an earlier call would alter a later outcome.
    QELXMLDiff diff;
    const Outcome differs = {S_OK, 0, "Files are different:\nsrc1(1,4) : \"x\"\nsrc2(1,4) : \"y\"\n"};
    EXPECT_EQ(CompareBuffers(diff, "<a>x</a>", "<a>y</a>", 0), differs);
    EXPECT_EQ(CompareBuffers(diff, "<a>x</a>", "<a>x</a>", 0, 0), kMatch);
    EXPECT_EQ(CompareBuffers(diff, "<a/>", "<a/><?p?>", 0),
              (Outcome{S_OK, 0, "src2 contains more XML nodes than src1"}));
    EXPECT_EQ(CompareBuffers(diff, "<a>x</a>", "<a>y</a>", 0), differs);

    // Copies are taken from an object that has already been used. The assigned one is given equal
    // documents right after a difference, so a leftover result would show.
    QELXMLDiff copy(diff);
    QELXMLDiff assigned;
    assigned = diff;
    EXPECT_EQ(CompareBuffers(copy, "<a>x</a>", "<a>y</a>", 0), differs);
    EXPECT_EQ(CompareBuffers(assigned, "<a>x</a>", "<a>x</a>", 0, 0), kMatch);
}

} // namespace
