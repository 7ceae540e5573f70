// qelxmldiff end to end: run as a process, with its standard output, standard error and exit status.
#include "support/Encodings.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFiles.h"
#include "support/TextOfFiles.h"
#include <QelXmlTools/Compare.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iconv.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

const char* const kUsageTail = "usage: qelxmldiff [OPTION]... FILE1 FILE2\n"
                               "Try 'qelxmldiff --help' for more information.\n";

// A scratch directory holding the documents of one test; the tool runs inside it, so the reports name
// the documents by their short relative names.
class QelXmlDiffTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(_Scratch.Path().empty());
        _Directory = _Scratch.Path();
    }

    void Write(const std::string& name, const std::string& content)
    {
        ASSERT_TRUE(_Scratch.Write(name, content)) << "cannot write " << name;
    }

    // Writes a.xml and b.xml.
    void WritePair(const std::string& first, const std::string& second)
    {
        Write("a.xml", first);
        Write("b.xml", second);
    }

    ProcessResult Tool(const std::vector<std::string>& arguments, const std::string& input = "")
    {
        ProcessSpec spec;
        spec.program = QELXMLDIFF_PATH;
        spec.arguments = arguments;
        spec.input = input;
        spec.workingDirectory = _Directory;
        spec.environment["TMPDIR"] = _Directory;
        return RunProcess(spec);
    }

    // Runs script with /bin/sh in the scratch directory, the tool's path as $0.
    ProcessResult Shell(const std::string& script, const std::string& input = "")
    {
        ProcessSpec spec;
        spec.program = "/bin/sh";
        spec.arguments = {"-c", script, QELXMLDIFF_PATH};
        spec.input = input;
        spec.workingDirectory = _Directory;
        spec.environment["TMPDIR"] = _Directory;
        return RunProcess(spec);
    }

    // The names in the scratch directory.
    std::set<std::string> Entries() const { return _Scratch.Entries(); }

    ScratchDirectory _Scratch{"qelxmldiff-test"};
    std::string _Directory;
};

// Expects the tool to have printed exactly this report and nothing on standard error.
void ExpectReport(const ProcessResult& result, int exitCode, const std::string& out)
{
    EXPECT_EQ(result.exitCode, exitCode);
    EXPECT_EQ(result.out, out);
    EXPECT_EQ(result.err, "");
}

// Expects trouble: exit status 2, nothing on standard output, exactly this on standard error.
void ExpectTrouble(const ProcessResult& result, const std::string& err)
{
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, err);
}

TEST_F(QelXmlDiffTool, EquivalentDocumentsExitZeroAndPrintNothing)
{
    WritePair("<a x='1' y='2'><b/></a>", "<a y=\"2\" x=\"1\"><b></b></a>");
    ExpectReport(Tool({"a.xml", "b.xml"}), 0, "");
}

TEST_F(QelXmlDiffTool, DifferencePrintsTheLibraryReportWithNoAddedLineBreak)
{
    WritePair("<a>\n  <b/>\n</a>", "<a>\n  <c/>\n</a>");
    ExpectReport(Tool({"a.xml", "b.xml"}), 1,
                 "Files are different:\n"
                 "a.xml(2,3) : <b>\n"
                 "b.xml(2,3) : <c>\n");
}

// The classic report is whole unless --width is given; then a long node shows the change.
TEST_F(QelXmlDiffTool, WidthCutsTheClassicReportAroundTheChange)
{
    const std::string data(300, 'Q');
    WritePair("<img src='" + data + "A'/>", "<img src='" + data + "B'/>");
    ExpectReport(Tool({"a.xml", "b.xml"}), 1,
                 "Files are different:\n"
                 "a.xml(1,1) : <img src=\"" +
                     data +
                     "A\">\n"
                     "b.xml(1,1) : <img src=\"" +
                     data + "B\">\n");
    const std::string cut = "\xE2\x80\xA6";
    ExpectReport(Tool({"--width=8", "a.xml", "b.xml"}), 1,
                 "Files are different:\n"
                 "a.xml(1,1) : " +
                     cut +
                     "QQQQQA\">\n"
                     "b.xml(1,1) : " +
                     cut + "QQQQQB\">\n");
    ExpectReport(Tool({"--width=0", "a.xml", "b.xml"}), 1, Tool({"a.xml", "b.xml"}).out);
}

TEST_F(QelXmlDiffTool, CountMessageGetsOneLineBreakAdded)
{
    WritePair("<a/>", "<a/><!--tail-->");
    ExpectReport(Tool({"a.xml", "b.xml"}), 1, "b.xml contains more XML nodes than a.xml\n");
    ExpectReport(Tool({"b.xml", "a.xml"}), 1, "b.xml contains more XML nodes than a.xml\n");
}

TEST_F(QelXmlDiffTool, ReportPassesNonAsciiTextUnchanged)
{
    WritePair("<a>caf\xC3\xA9</a>", "<a>cafe</a>");
    ExpectReport(Tool({"a.xml", "b.xml"}), 1,
                 "Files are different:\n"
                 "a.xml(1,4) : \"caf\xC3\xA9\"\n"
                 "b.xml(1,4) : \"cafe\"\n");
}

TEST_F(QelXmlDiffTool, LongReportIsPassedOnWhole)
{
    const std::string longText(200000, 'x');
    WritePair("<a>" + longText + "</a>", "<a>y</a>");
    ExpectReport(Tool({"a.xml", "b.xml"}), 1,
                 "Files are different:\n"
                 "a.xml(1,4) : \"" +
                     longText +
                     "\"\n"
                     "b.xml(1,4) : \"y\"\n");
}

// A pair that differs only in what one option relaxes.
struct OptionCase
{
    const char* name;
    const char* shortOption;
    const char* longOption;
    const char* first;
    const char* second;
};

class EachOption : public QelXmlDiffTool, public ::testing::WithParamInterface<OptionCase>
{
};

TEST_P(EachOption, MakesItsPairEqualAndNoOtherOptionDoes)
{
    const OptionCase& option = GetParam();
    WritePair(option.first, option.second);
    EXPECT_EQ(Tool({"a.xml", "b.xml"}).exitCode, 1);
    ExpectReport(Tool({option.shortOption, "a.xml", "b.xml"}), 0, "");
    ExpectReport(Tool({option.longOption, "a.xml", "b.xml"}), 0, "");
    ExpectReport(Tool({"-a", "a.xml", "b.xml"}), 0, "");
    for (const char* other : {"-w", "-p", "-c", "-n", "-d"})
    {
        if (std::string(other) != option.shortOption)
        {
            EXPECT_EQ(Tool({other, "a.xml", "b.xml"}).exitCode, 1) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, EachOption,
    ::testing::Values(OptionCase{"WhiteSpace", "-w", "--ignore-whitespace", "<a><b/></a>", "<a>\n  <b/>\n</a>"},
                      OptionCase{"Prefix", "-p", "--ignore-prefix", "<r xmlns:p='u' xmlns:q='u'><p:a p:x='1'/></r>",
                                 "<r xmlns:p='u' xmlns:q='u'><q:a q:x='1'/></r>"},
                      OptionCase{"Comments", "-c", "--ignore-comments", "<a><!-- note --><b/></a>", "<a><b/></a>"},
                      OptionCase{"NsAttributes", "-n", "--ignore-ns-attributes", "<a xmlns:p='u'><b/></a>",
                                 "<a><b xmlns:q='v'/></a>"},
                      OptionCase{"CData", "-d", "--ignore-cdata", "<a><![CDATA[x < y]]></a>", "<a>x &lt; y</a>"}),
    [](const ::testing::TestParamInfo<OptionCase>& parameter) { return std::string(parameter.param.name); });

// A pair that needs all five relaxations.
class AllFiveNeeded : public QelXmlDiffTool
{
protected:
    void SetUp() override
    {
        QelXmlDiffTool::SetUp();
        WritePair("<r xmlns:p='u'><!--c-->\n <p:a><![CDATA[x]]></p:a></r>", "<r xmlns:q='u'><q:a>x</q:a></r>");
    }
};

TEST_F(AllFiveNeeded, IgnoreAllAndTheFiveTogetherMakeItEqual)
{
    ExpectReport(Tool({"-a", "a.xml", "b.xml"}), 0, "");
    ExpectReport(Tool({"--ignore-all", "a.xml", "b.xml"}), 0, "");
    ExpectReport(Tool({"-w", "-p", "-c", "-n", "-d", "a.xml", "b.xml"}), 0, "");
}

TEST_F(AllFiveNeeded, CombinedShortOptionsActLikeSeparateOnes)
{
    ExpectReport(Tool({"-wpcnd", "a.xml", "b.xml"}), 0, "");
    ExpectReport(Tool({"-wp", "-cnd", "a.xml", "b.xml"}), 0, "");
    for (const char* fourOfFive : {"-pcnd", "-wcnd", "-wpnd", "-wpcd", "-wpcn"})
        EXPECT_EQ(Tool({fourOfFive, "a.xml", "b.xml"}).exitCode, 1) << fourOfFive;
}

TEST_F(AllFiveNeeded, OptionsMayFollowTheFilesAndLongOnesMayBeAbbreviated)
{
    ExpectReport(Tool({"a.xml", "-wpc", "b.xml", "--ignore-n", "--ignore-cd"}), 0, "");
}

TEST_F(QelXmlDiffTool, DoubleDashEndsTheOptions)
{
    Write("-a.xml", "<a/>");
    Write("b.xml", "<a/>");
    ExpectReport(Tool({"--", "-a.xml", "b.xml"}), 0, "");
    ExpectTrouble(Tool({"-a.xml", "b.xml"}), std::string("qelxmldiff: invalid option -- '.'\n") + kUsageTail);
    ExpectTrouble(Tool({"b.xml", "--", "-w"}), "qelxmldiff: -w: No such file or directory\n");
}

TEST_F(QelXmlDiffTool, QuietPrintsNoReportButKeepsTheExitStatus)
{
    WritePair("<a>1</a>", "<a>2</a>");
    Write("same.xml", "<a>1</a>");
    Write("longer.xml", "<a>1</a><!--more-->");
    for (const char* quiet : {"-q", "-s", "--quiet", "--silent"})
    {
        ExpectReport(Tool({quiet, "a.xml", "b.xml"}), 1, "");
        ExpectReport(Tool({quiet, "a.xml", "longer.xml"}), 1, "");
        ExpectReport(Tool({quiet, "a.xml", "same.xml"}), 0, "");
        ExpectTrouble(Tool({quiet, "a.xml", "missing.xml"}), "qelxmldiff: missing.xml: No such file or directory\n");
    }
}

TEST_F(QelXmlDiffTool, QuietWritesNoOutputFileInAnyFormat)
{
    WritePair("<a>1</a>", "<a>2</a>");
    Write("kept.txt", "an earlier report\n");
    for (const char* format :
         {"--format=text", "--all", "--format=json", "--format=github", "--format=html", "--format=patch"})
    {
        ExpectReport(Tool({"-q", format, "-o", "out", "a.xml", "b.xml"}), 1, "");
        ExpectReport(Tool({"-q", format, "-o", "kept.txt", "a.xml", "b.xml"}), 1, "");
        ExpectReport(Tool({"-q", format, "-o", "out", "a.xml", "a.xml"}), 0, "");
        EXPECT_EQ(Entries().count("out"), 0u) << format;
        EXPECT_EQ(ReadFile(_Directory + "/kept.txt"), "an earlier report\n") << format;
    }
}

TEST_F(QelXmlDiffTool, OutputThroughASymbolicLinkReplacesTheFileItNames)
{
    WritePair("<a>1</a>", "<a>2</a>");
    Write("report.txt", "an earlier report\n");
    ASSERT_EQ(symlink("report.txt", (_Directory + "/link.txt").c_str()), 0);
    const ProcessResult shown = Tool({"--all", "a.xml", "b.xml"});
    ExpectReport(Tool({"--all", "-o", "link.txt", "a.xml", "b.xml"}), 1, "");
    struct stat link;
    ASSERT_EQ(lstat((_Directory + "/link.txt").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(ReadFile(_Directory + "/report.txt"), shown.out);
}

TEST_F(QelXmlDiffTool, AFailedRunKeepsTheOutputFileUnlessItsFormatReportsTheFailure)
{
    Write("a.xml", "<a/>");
    Write("bad.xml", "<a>");
    const std::string problem = "qelxmldiff: bad.xml:1:4: no element found\n";
    const struct
    {
        const char* format;
        bool reports;
    } cases[] = {{"--format=text", false}, {"--all", false},          {"--format=patch", false},
                 {"--format=json", true},  {"--format=github", true}, {"--format=html", true}};
    for (const auto& test : cases)
    {
        Write("kept.txt", "an earlier report\n");
        const ProcessResult shown = Tool({test.format, "a.xml", "bad.xml"});
        ExpectTrouble(Tool({test.format, "-o", "kept.txt", "a.xml", "bad.xml"}), problem);
        ExpectTrouble(Tool({test.format, "-o", "new.txt", "a.xml", "bad.xml"}), problem);
        EXPECT_EQ(shown.out.empty(), !test.reports) << test.format;
        EXPECT_EQ(ReadFile(_Directory + "/kept.txt"), test.reports ? shown.out : "an earlier report\n") << test.format;
        std::set<std::string> entries{"a.xml", "bad.xml", "kept.txt"};
        if (test.reports)
        {
            entries.insert("new.txt");
            EXPECT_EQ(ReadFile(_Directory + "/new.txt"), shown.out) << test.format;
        }
        EXPECT_EQ(Entries(), entries) << test.format;
        std::remove((_Directory + "/new.txt").c_str());
    }
}

TEST_F(QelXmlDiffTool, TwoFilesNeedNoWritableTemporaryDirectory)
{
    WritePair("<a>1</a>", "<a>2</a>");
    ProcessSpec spec;
    spec.program = QELXMLDIFF_PATH;
    spec.arguments = {"a.xml", "b.xml"};
    spec.workingDirectory = _Directory;
    spec.environment["TMPDIR"] = _Directory + "/missing";
    ExpectReport(RunProcess(spec), 1,
                 "Files are different:\n"
                 "a.xml(1,4) : \"1\"\n"
                 "b.xml(1,4) : \"2\"\n");
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.xml", "b.xml"}));
}

TEST_F(QelXmlDiffTool, RunningOutOfMemoryIsTroubleNamingBothFiles)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    std::string document = "<r xmlns:q=\"urn:q\">";
    for (int i = 0; i < 300000; ++i)
        document += "<e a=\"1\">t</e>";
    Write("big.xml", document + "</r>");
    ProcessSpec spec;
    spec.program = "/bin/sh";
    // A rule with prefixes ignored whose prefix only the first document declares, that document read
    // from a pipe, which cannot be read twice: both are recorded whole (the prefix binds to what the
    // whole first document declares); in windows the comparison would fit in the limit.
    spec.arguments = {"-c",
                      "ulimit -v 60000 && cat big.xml | exec \"$0\" \"$@\"",
                      QELXMLDIFF_PATH,
                      "--all",
                      "-p",
                      "--ignore",
                      "//q:z",
                      "-",
                      "big.xml"};
    spec.workingDirectory = _Directory;
    ExpectTrouble(RunProcess(spec), "qelxmldiff: cannot compare - and big.xml: out of memory\n");
#endif
}

// A document the reader refuses, and the line the tool prints for it.
struct TroubleCase
{
    const char* name;
    const char* content;
    const char* message;
};

class TroubleDocument : public QelXmlDiffTool, public ::testing::WithParamInterface<TroubleCase>
{
};

TEST_P(TroubleDocument, IsNamedOnStandardErrorWhicheverSideItIsOn)
{
    const TroubleCase& trouble = GetParam();
    Write("ok.xml", "<a><b/></a>");
    Write("bad.xml", trouble.content);
    const std::string line = std::string("qelxmldiff: ") + trouble.message + "\n";
    ExpectTrouble(Tool({"bad.xml", "ok.xml"}), line);
    ExpectTrouble(Tool({"ok.xml", "bad.xml"}), line);
    ExpectTrouble(Tool({"-a", "ok.xml", "bad.xml"}), line);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, TroubleDocument,
    ::testing::Values(TroubleCase{"MismatchedTag", "<a>\n  <b></a>\n", "bad.xml:2:8: mismatched tag"},
                      TroubleCase{"Empty", "", "bad.xml:1:1: no element found"},
                      TroubleCase{"JunkAfterRoot", "<a/>\n<b/>", "bad.xml:2:1: junk after document element"},
                      TroubleCase{"UnboundPrefix", "<a>\n<p:b/></a>", "bad.xml:2:1: unbound prefix"},
                      TroubleCase{"UnknownEncoding", "<?xml version='1.0' encoding='KOI-9'?><a/>",
                                  "bad.xml: unsupported encoding (unknown encoding: \"KOI-9\")"}),
    [](const ::testing::TestParamInfo<TroubleCase>& parameter) { return std::string(parameter.param.name); });

// The same document in an encoding libexpat does not decode itself, converted by iconv.
struct EncodedCase
{
    const char* name;
    const char* converter;
    const char* label;
    const char* text;
};

std::string TwinText(const char* label, const std::string& text, const std::string& last)
{
    return std::string("<?xml version=\"1.0\" encoding=\"") + label + "\"?>\n<doc a=\"" + text + "\">\n  <p>" + text +
           "</p>\n  <p>" + text + " " + text + last + "</p>\n</doc>\n";
}

class EncodedDocument : public QelXmlDiffTool, public ::testing::WithParamInterface<EncodedCase>
{
};

TEST_P(EncodedDocument, ComparesLikeItsUtf8TwinWithTheSameColumns)
{
    const EncodedCase& c = GetParam();
    Write("doc.xml", Encode(TwinText(c.label, c.text, "z"), c.converter));
    Write("utf.xml", TwinText("UTF-8", c.text, "z"));
    Write("other.xml", TwinText("UTF-8", c.text, "y"));
    ExpectReport(Tool({"doc.xml", "utf.xml"}), 0, "");
    const ProcessResult twin = Tool({"utf.xml", "other.xml"});
    ASSERT_EQ(twin.exitCode, 1);
    std::string expected = twin.out;
    for (std::size_t at = expected.find("utf.xml"); at != std::string::npos; at = expected.find("utf.xml", at))
        expected.replace(at, 7, "doc.xml");
    ExpectReport(Tool({"doc.xml", "other.xml"}), 1, expected);
}

INSTANTIATE_TEST_SUITE_P(Encodings, EncodedDocument,
                         ::testing::Values(EncodedCase{"ShiftJis", "SHIFT_JIS", "Shift_JIS", "日本語のテキスト"},
                                           EncodedCase{"EucJp", "EUC-JP", "euc-jp", "日本語のテキスト"},
                                           EncodedCase{"Iso2022Jp", "ISO-2022-JP", "ISO-2022-JP", "日本語のテキスト"},
                                           EncodedCase{"EucKr", "CP949", "ks_c_5601-1987", "한국어 텍스트"},
                                           EncodedCase{"Big5", "BIG5", "Big5", "繁體中文"},
                                           EncodedCase{"Big5Hkscs", "BIG5-HKSCS", "big5-hkscs", "繁體中文"},
                                           EncodedCase{"Gbk", "GBK", "GBK", "简体中文"},
                                           EncodedCase{"Gb2312", "GBK", "gb2312", "简体中文"},
                                           EncodedCase{"Gb18030", "GB18030", "GB18030", "简体中文"},
                                           EncodedCase{"Utf32WithByteOrderMark", "UTF-32", "UTF-32", "Ünïcödé 𝄞"},
                                           EncodedCase{"Utf32LittleEndian", "UTF-32LE", "UTF-32LE", "Ünïcödé 𝄞"},
                                           EncodedCase{"Windows1255", "CP1255", "windows-1255", "שלום עולם"},
                                           EncodedCase{"Windows1258", "CP1258", "windows-1258", "Tiếng Việt có dấu"},
                                           EncodedCase{"MacRoman", "MACINTOSH", "MacRoman", "café ∂ƒ"},
                                           EncodedCase{"MacRomanWithDash", "MACINTOSH", "mac-roman", "café ∂ƒ"},
                                           EncodedCase{"Sjis", "SHIFT_JIS", "x-sjis", "日本語"}),
                         [](const ::testing::TestParamInfo<EncodedCase>& parameter)
                         { return std::string(parameter.param.name); });

TEST_F(QelXmlDiffTool, AnInvalidSequenceIsNamedWithItsPositionAndEncoding)
{
    Write("ok.xml", "<doc/>");
    Write("bad.xml", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<doc>\n  <p>\x82\xa0\x82\x20</p>\n</doc>\n");
    ExpectTrouble(Tool({"bad.xml", "ok.xml"}),
                  "qelxmldiff: bad.xml:3:7: not well-formed (invalid byte sequence for the encoding \"Shift_JIS\")\n");
}

TEST_F(QelXmlDiffTool, MissingFileIsNamedWithTheSystemsReason)
{
    Write("ok.xml", "<a/>");
    ExpectTrouble(Tool({"missing.xml", "ok.xml"}), "qelxmldiff: missing.xml: No such file or directory\n");
    ExpectTrouble(Tool({"ok.xml", "missing.xml"}), "qelxmldiff: missing.xml: No such file or directory\n");
    ExpectTrouble(Tool({".", "ok.xml"}), "qelxmldiff: .: Is a directory\n");
}

TEST_F(QelXmlDiffTool, EveryFailingDocumentGetsItsOwnLine)
{
    Write("bad.xml", "<a>");
    ExpectTrouble(Tool({"missing.xml", "bad.xml"}), "qelxmldiff: missing.xml: No such file or directory\n"
                                                    "qelxmldiff: bad.xml:1:4: no element found\n");
}

TEST_F(QelXmlDiffTool, UsageErrorsPointAtHelp)
{
    struct UsageCase
    {
        std::vector<std::string> arguments;
        const char* problem;
    };
    const std::vector<UsageCase> cases = {
        {{}, "missing operand"},
        {{"a.xml"}, "missing operand after 'a.xml'"},
        {{"a.xml", "b.xml", "c.xml"}, "extra operand 'c.xml'"},
        {{"-x", "a.xml", "b.xml"}, "invalid option -- 'x'"},
        {{"-wx", "a.xml", "b.xml"}, "invalid option -- 'x'"},
        {{"--ignore-everything", "a.xml", "b.xml"}, "unrecognized option '--ignore-everything'"},
        {{"--quiet=yes", "a.xml", "b.xml"}, "option '--quiet' doesn't allow an argument"},
        {{"--ignore-c", "a.xml", "b.xml"},
         "option '--ignore-c' is ambiguous; possibilities: '--ignore-comments' '--ignore-cdata'"},
    };
    for (const UsageCase& usage : cases)
        ExpectTrouble(Tool(usage.arguments), std::string("qelxmldiff: ") + usage.problem + "\n" + kUsageTail);
}

// A numeric flag with a value it cannot take is refused before any document is read, naming the flag
// as given, the value and what it takes.
TEST_F(QelXmlDiffTool, NumericFlagsRefuseBadValuesNamingThem)
{
    struct BadValue
    {
        std::vector<std::string> arguments;
        const char* problem;
    };
    const std::vector<BadValue> cases = {
        {{"--threads=3"}, "invalid argument '3' for '--threads' (1 or 2)"},
        {{"--threads", "0"}, "invalid argument '0' for '--threads' (1 or 2)"},
        {{"--thr=two"}, "invalid argument 'two' for '--threads' (1 or 2)"},
        {{"--numeric="}, "invalid argument '' for '--numeric' (a value after '=', or no '=')"},
        {{"--numeric=-0.1"}, "invalid argument '-0.1' for '--numeric' (a decimal number of at least 0)"},
        {{"--numeric=inf"}, "invalid argument 'inf' for '--numeric' (a decimal number of at least 0)"},
        {{"--width=-1"}, "invalid argument '-1' for '--width' (a count of characters, 0 for no cut)"},
        {{"--width", ""}, "invalid argument '' for '--width' (a count of characters, 0 for no cut)"},
        {{"--max=x"}, "invalid argument 'x' for '--max' (a count of differences, 0 for all)"},
        {{"--max", "1e3"}, "invalid argument '1e3' for '--max' (a count of differences, 0 for all)"},
        {{"--max=99999999999999999999"},
         "invalid argument '99999999999999999999' for '--max' (a count of differences, 0 for all)"},
        {{"-j", "0"}, "invalid argument '0' for '-j' (a count of pairs from 1 to 1024)"},
        {{"--jobs=1025"}, "invalid argument '1025' for '--jobs' (a count of pairs from 1 to 1024)"},
        {{"--color="}, "invalid argument '' for '--color' (a value after '=', or no '=')"},
    };
    Write("a.xml", "<a/>");
    for (const BadValue& bad : cases)
    {
        std::vector<std::string> arguments = bad.arguments;
        arguments.insert(arguments.end(), {"a.xml", "a.xml"});
        ExpectTrouble(Tool(arguments), std::string("qelxmldiff: ") + bad.problem + "\n" + kUsageTail);
    }
}

TEST_F(QelXmlDiffTool, HelpDescribesEveryOptionAndTheExitStatus)
{
    const ProcessResult help = Tool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: qelxmldiff [OPTION]... FILE1 FILE2\n", 0), 0u);
    for (const char* text :
         {"-w, --ignore-whitespace", "-p, --ignore-prefix", "-c, --ignore-comments", "-n, --ignore-ns-attributes",
          "-d, --ignore-cdata", "-a, --ignore-all", "-q, -s, --quiet, --silent", "-h, --help", "-V, --version",
          "Exit status", "standard input", "Example"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    EXPECT_EQ(Tool({"-h"}).out, help.out);
    // The first of --help and --version wins, even over a bad argument after it.
    EXPECT_EQ(Tool({"-h", "--bogus"}).out, help.out);
}

TEST_F(QelXmlDiffTool, VersionPrintsTheProjectVersion)
{
    ExpectReport(Tool({"--version"}), 0, "qelxmldiff " QEL_VERSION "\n");
    ExpectReport(Tool({"-V", "a.xml"}), 0, "qelxmldiff " QEL_VERSION "\n");
}

TEST_F(QelXmlDiffTool, DashReadsStandardInputAndIsNamedDash)
{
    Write("b.xml", "<a><c/></a>");
    ExpectReport(Tool({"-", "b.xml"}, "<a><b/></a>"), 1,
                 "Files are different:\n"
                 "-(1,4) : <b>\n"
                 "b.xml(1,4) : <c>\n");
    ExpectReport(Tool({"b.xml", "-"}, "<a><c/></a>"), 0, "");
    ExpectReport(Tool({"-", "-"}, "<a/>"), 0, "");
    ExpectTrouble(Tool({"b.xml", "-"}, "<a>\n<b></a>"), "qelxmldiff: -:2:6: mismatched tag\n");
}

// Standard input redirected from a file is read in place, from where it stands: nothing is
// copied (writes are limited to 512 bytes here), and "-" twice or a failure explained read the
// same bytes.
TEST_F(QelXmlDiffTool, StandardInputFromAFileIsReadInPlace)
{
    const std::string text(100000, 'x');
    Write("b.xml", "<a><c>" + text + "</c></a>");
    Write("in.xml", "skip!<a><b>" + text + "</b></a>");
    Write("broken.xml", "<a>\n<b></a>");
    const std::string noCopy = "trap '' XFSZ; ulimit -f 1; ";
    const std::string skip = "dd bs=1 count=5 of=/dev/null 2>/dev/null; ";
    ExpectReport(Shell(noCopy + "{ " + skip + "exec \"$0\" - b.xml; } < in.xml"), 1,
                 "Files are different:\n"
                 "-(1,4) : <b>\n"
                 "b.xml(1,4) : <c>\n");
    ExpectReport(Shell(noCopy + "{ " + skip + "exec \"$0\" - -; } < in.xml"), 0, "");
    ExpectTrouble(Shell(noCopy + "exec \"$0\" - b.xml < broken.xml"), "qelxmldiff: -:2:6: mismatched tag\n");
}

TEST_F(QelXmlDiffTool, StandardInputLeavesNoFileBehind)
{
    Write("b.xml", "<a/>");
    const std::set<std::string> before = Entries();
    EXPECT_EQ(Tool({"-", "b.xml"}, "<a/>").exitCode, 0);
    EXPECT_EQ(Tool({"-", "b.xml"}, "<b/>").exitCode, 1);
    EXPECT_EQ(Tool({"-", "b.xml"}, "<a>").exitCode, 2);
    // Standard output a pipe nobody reads: the report's flush kills the tool with SIGPIPE.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    ASSERT_LE(ends[1], 9) << "the shell redirects single-digit descriptors only";
    const ProcessResult killed = Shell("exec \"$0\" - b.xml >&" + std::to_string(ends[1]), "<b/>");
    close(ends[1]);
    EXPECT_EQ(killed.signal, SIGPIPE);
    EXPECT_EQ(Entries(), before);
}

TEST_F(QelXmlDiffTool, DeviceIsReadOnlyAsFarAsItsFirstError)
{
    // Copying /dev/zero before parsing would never end; its first byte is not well-formed.
    Write("a.xml", "<a/>");
    ExpectTrouble(Tool({"/dev/zero", "a.xml"}), "qelxmldiff: /dev/zero:1:1: not well-formed (invalid token)\n");
    ExpectTrouble(Tool({"a.xml", "/dev/zero"}), "qelxmldiff: /dev/zero:1:1: not well-formed (invalid token)\n");
}

// Operands that name one stream, given the same document on standard input.
struct SameStreamCase
{
    const char* name;
    std::vector<std::string> arguments;
    const char* input;
    int exitCode;
    const char* err;
};

class SameStreamTwice : public QelXmlDiffTool, public ::testing::WithParamInterface<SameStreamCase>
{
};

TEST_P(SameStreamTwice, IsParsedTwiceFromTheSameBytes)
{
    const SameStreamCase& stream = GetParam();
    const ProcessResult result = Tool(stream.arguments, stream.input);
    EXPECT_EQ(result.exitCode, stream.exitCode);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, stream.err);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, SameStreamTwice,
    ::testing::Values(SameStreamCase{"DevStdinTwice", {"/dev/stdin", "/dev/stdin"}, "<a x='1'><b/></a>", 0, ""},
                      SameStreamCase{"DashAndDevStdin", {"-", "/dev/stdin"}, "<a x='1'><b/></a>", 0, ""},
                      SameStreamCase{"DashTwice", {"-", "-"}, "<a x='1'><b/></a>", 0, ""},
                      SameStreamCase{"BrokenDevStdinTwice",
                                     {"/dev/stdin", "/dev/stdin"},
                                     "<a>\n<b>",
                                     2,
                                     "qelxmldiff: /dev/stdin:2:4: no element found\n"}),
    [](const ::testing::TestParamInfo<SameStreamCase>& parameter) { return std::string(parameter.param.name); });

// Writes content into a FIFO once the tool has opened it, from its own thread. Until it is
// destroyed it then keeps opening and closing the writing end, so that a tool opening the
// FIFO a second time sees an empty stream and fails instead of waiting forever.
class FifoWriter
{
public:
    FifoWriter(const std::string& path, const std::string& content)
        : _Thread([this, path, content] { Feed(path, content); })
    {
    }
    ~FifoWriter()
    {
        _Done = true;
        _Thread.join();
    }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

private:
    // Opens without blocking (ENXIO while no reader has it open), so that the thread can always stop.
    int OpenWhenRead(const std::string& path) const
    {
        int descriptor;
        while ((descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO && !_Done)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return descriptor;
    }

    void Feed(const std::string& path, const std::string& content)
    {
        const int descriptor = OpenWhenRead(path);
        if (descriptor >= 0)
        {
            fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
            ssize_t written = write(descriptor, content.data(), content.size());
            static_cast<void>(written);
            close(descriptor);
        }
        while (!_Done)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const int late = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (late >= 0)
                close(late);
        }
    }

    std::atomic<bool> _Done{false};
    std::thread _Thread;
};

TEST_F(QelXmlDiffTool, FifoGivenTwiceIsReadOnceAndParsedTwice)
{
    ASSERT_EQ(mkfifo((_Directory + "/pipe.xml").c_str(), 0600), 0);
    {
        FifoWriter writer(_Directory + "/pipe.xml", "<a x='1'><b/></a>");
        ExpectReport(Tool({"pipe.xml", "pipe.xml"}), 0, "");
    }
    {
        FifoWriter writer(_Directory + "/pipe.xml", "<a><b></a>");
        ExpectTrouble(Tool({"pipe.xml", "./pipe.xml"}), "qelxmldiff: pipe.xml:1:9: mismatched tag\n"
                                                        "qelxmldiff: ./pipe.xml:1:9: mismatched tag\n");
    }
}

// A file whose name is not UTF-8, which the reader's paths cannot carry.
struct ByteNameCase
{
    const char* name;
    const char* operand;
    const char* content;
    int exitCode;
    const char* out;
    const char* err;
};

class FileNameNotUTF8 : public QelXmlDiffTool, public ::testing::WithParamInterface<ByteNameCase>
{
};

TEST_P(FileNameNotUTF8, IsReadAndShownAsGivenOnStandardError)
{
    const ByteNameCase& file = GetParam();
    Write("a.xml", "<a/>");
    if (file.content != nullptr)
        Write("\xFF.xml", file.content);
    const ProcessResult result = Tool({file.operand, "a.xml"});
    EXPECT_EQ(result.exitCode, file.exitCode);
    EXPECT_EQ(result.out, file.out);
    EXPECT_EQ(result.err, file.err);
}

// The report holds U+FFFD for the bad byte; standard error shows the byte itself.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameNotUTF8,
    ::testing::Values(ByteNameCase{"Equal", "\xFF.xml", "<a></a>", 0, "", ""},
                      ByteNameCase{"Different", "\xFF.xml", "<b/>", 1,
                                   "Files are different:\n\xEF\xBF\xBD.xml(1,1) : <b>\na.xml(1,1) : <a>\n", ""},
                      ByteNameCase{"Broken", "\xFF.xml", "<a>", 2, "", "qelxmldiff: \xFF.xml:1:4: no element found\n"},
                      ByteNameCase{"Missing", "\xFE.xml", nullptr, 2, "",
                                   "qelxmldiff: \xFE.xml: No such file or directory\n"}),
    [](const ::testing::TestParamInfo<ByteNameCase>& parameter) { return std::string(parameter.param.name); });

// The reports on standard output are UTF-8 whatever the name: each byte that starts no sequence is
// U+FFFD, as in JSON (the classic report, above, has its own replacement).
TEST_F(QelXmlDiffTool, FileNameNotUTF8IsReplacedInEveryReport)
{
    Write("a.xml", "<a/>");
    Write("\xFF\xE2\x82.xml", "<b/>");
    const std::string shown = "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.xml";
    for (const char* format : {"--all", "--format=github", "--format=json"})
    {
        const ProcessResult result = Tool({format, "\xFF\xE2\x82.xml", "a.xml"});
        EXPECT_EQ(result.exitCode, 1) << format;
        EXPECT_NE(result.out.find(shown), std::string::npos) << format << ": " << result.out;
        EXPECT_EQ(result.out.find('\xFF'), std::string::npos) << format;
        EXPECT_EQ(result.out.find("\xE2\x82."), std::string::npos) << format;
    }
    // Git's new-file line, from a path in the repository that is not UTF-8.
    const ProcessResult added = Tool({"\xFF.xml", "/dev/null", ".", ".", "a.xml", "e69de29", "100644"});
    EXPECT_EQ(added.out, "new file b/\xEF\xBF\xBD.xml\n");
}

// Control characters in a file name are escaped wherever text output shows it, so that a name
// cannot split a report's line.
TEST_F(QelXmlDiffTool, ControlCharactersInFileNamesAreEscapedInTextOutput)
{
    const std::string name = "new\nline\ttab\x1b.xml";
    const std::string shown = "new\\nline\\ttab\\x1B.xml";
    Write("a.xml", "<a/>");
    Write(name, "<b/>");
    ExpectReport(Tool({name, "a.xml"}), 1, "Files are different:\n" + shown + "(1,1) : <b>\na.xml(1,1) : <a>\n");
    Write(name, "<a>");
    ExpectTrouble(Tool({name, "a.xml"}), "qelxmldiff: " + shown + ":1:4: no element found\n");
    ExpectTrouble(Tool({"a.xml", "missing\n.xml"}), "qelxmldiff: missing\\n.xml: No such file or directory\n");
    ASSERT_EQ(mkdir((_Directory + "/one").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((_Directory + "/two").c_str(), 0700), 0);
    Write("one/x\ny.xml", "<a/>");
    const ProcessResult tree = Tool({"-r", "one", "two"});
    EXPECT_EQ(tree.exitCode, 1);
    EXPECT_NE(tree.out.find("Only in one: x\\ny.xml\n"), std::string::npos) << tree.out;
}

TEST_F(QelXmlDiffTool, SpoolThatCannotBeMadeOrWrittenIsNamedByItsOperand)
{
    Write("b.xml", "<a/>");
    ProcessSpec spec;
    spec.program = QELXMLDIFF_PATH;
    spec.arguments = {"-", "b.xml"};
    spec.input = "<a/>";
    spec.workingDirectory = _Directory;
    spec.environment["TMPDIR"] = _Directory + "/missing";
    ExpectTrouble(RunProcess(spec), "qelxmldiff: -: cannot create a temporary file in " + _Directory +
                                        "/missing: No such file or directory\n");
    // A file size limit of 512 bytes, with SIGXFSZ ignored, makes writes past it fail with EFBIG.
    const std::string document = "<a>" + std::string(100000, 'x') + "</a>";
    ExpectTrouble(Shell("trap '' XFSZ; ulimit -f 1; exec \"$0\" - b.xml", document),
                  "qelxmldiff: -: cannot write to a temporary file in " + _Directory + ": File too large\n");
}

TEST_F(QelXmlDiffTool, BlankTextIsJudgedTheSameWhateverTheLocale)
{
    // U+2003 is white space in C.UTF-8 but not in the C locale, which the tool keeps.
    WritePair("<a>&#x2003;</a>", "<a></a>");
    ProcessSpec spec;
    spec.program = QELXMLDIFF_PATH;
    spec.arguments = {"-wq", "a.xml", "b.xml"};
    spec.workingDirectory = _Directory;
    spec.environment = {{"LC_ALL", "C.UTF-8"}, {"LANG", "C.UTF-8"}};
    EXPECT_EQ(RunProcess(spec).exitCode, 1);
}

// The pairs of examples/ behave as examples/README.md says.
TEST(QelXmlDiffExamples, BehaveAsDocumented)
{
    auto run = [](const std::vector<std::string>& arguments)
    {
        ProcessSpec spec;
        spec.program = QELXMLDIFF_PATH;
        spec.arguments = arguments;
        spec.workingDirectory = QEL_EXAMPLES_DIR "/..";
        return RunProcess(spec);
    };
    ExpectReport(run({"-wcd", "examples/settings-a.xml", "examples/settings-b.xml"}), 0, "");
    ExpectReport(run({"-pn", "examples/feed-a.xml", "examples/feed-b.xml"}), 0, "");
    for (const char* fewer : {"-wc", "-wd", "-cd"})
        EXPECT_EQ(run({fewer, "examples/settings-a.xml", "examples/settings-b.xml"}).exitCode, 1) << fewer;
    for (const char* fewer : {"-p", "-n"})
        EXPECT_EQ(run({fewer, "examples/feed-a.xml", "examples/feed-b.xml"}).exitCode, 1) << fewer;
    ExpectReport(run({"-a", "examples/order-v1.xml", "examples/order-v2.xml"}), 1,
                 "Files are different:\n"
                 "examples/order-v1.xml(12,9) : <ord:item quantity=\"2\" sku=\"YST-01\" unit=\"pack\">\n"
                 "examples/order-v2.xml(12,5) : <o:item quantity=\"3\" sku=\"YST-01\" unit=\"pack\">\n");
    ExpectReport(run({"--placeholders", "examples/report-expected.xml", "examples/report-generated.xml"}), 0, "");
    EXPECT_EQ(run({"examples/report-expected.xml", "examples/report-generated.xml"}).exitCode, 1);
}

// The generated report of examples/ equals its golden file under all four rules, and each rule is needed.
TEST(QelXmlDiffExamples, GeneratedReportNeedsEachRule)
{
    auto run = [](std::vector<std::string> arguments)
    {
        ProcessSpec spec;
        spec.program = QELXMLDIFF_PATH;
        arguments.push_back("examples/report-golden.xml");
        arguments.push_back("examples/report-generated.xml");
        spec.arguments = arguments;
        spec.workingDirectory = QEL_EXAMPLES_DIR "/..";
        return RunProcess(spec);
    };
    const std::vector<std::string> rules = {"--ignore=//@generated", "--unordered=/report/items=@sku",
                                            "--normalize-space", "--numeric"};
    std::vector<std::string> all = rules;
    all.insert(all.begin(), "-w");
    ExpectReport(run(all), 0, "");
    for (const std::string& left : rules)
    {
        std::vector<std::string> fewer = {"-w", "--all"};
        for (const std::string& rule : rules)
            if (rule != left)
                fewer.push_back(rule);
        const ProcessResult result = run(fewer);
        EXPECT_EQ(result.exitCode, 1) << left;
        EXPECT_NE(result.out.find(" difference"), std::string::npos) << left << ": " << result.out;
    }
}

TEST_F(QelXmlDiffTool, MalformedRulesAreUsageErrors)
{
    Write("a.xml", "<a/>");
    ExpectTrouble(Tool({"--ignore", "item[@type=volatile]", "a.xml", "a.xml"}),
                  "qelxmldiff: invalid ignore pattern 'item[@type=volatile]': expected a quoted value at column 12\n" +
                      std::string(kUsageTail));
    ExpectTrouble(Tool({"--unordered=list/@id", "a.xml", "a.xml"}),
                  "qelxmldiff: invalid unordered pattern 'list/@id': it must select elements, not attributes\n" +
                      std::string(kUsageTail));
    ExpectTrouble(Tool({"--numeric=much", "a.xml", "a.xml"}),
                  "qelxmldiff: invalid argument 'much' for '--numeric' (a decimal number of at least 0)\n" +
                      std::string(kUsageTail));
}

TEST_F(QelXmlDiffTool, MalformedPatternsKeysAndNamespacesAreRefusedAsTheLibraryRefusesThem)
{
    Write("a.xml", "<a/>");
    struct RefusalCase
    {
        std::string flag;
        std::string value;
        qelxml::Options options;
        std::string message;
    };
    auto ignoring = [](std::string pattern)
    {
        qelxml::Options options;
        options.ignore.push_back(std::move(pattern));
        return options;
    };
    auto unordered = [](std::string pattern, std::string key)
    {
        qelxml::Options options;
        options.unordered.push_back({std::move(pattern), std::move(key)});
        return options;
    };
    auto binding = [](std::string prefix, std::string uri)
    {
        qelxml::Options options;
        options.namespaces[std::move(prefix)] = std::move(uri);
        return options;
    };
    const RefusalCase cases[] = {
        {"--ignore", "a|b", ignoring("a|b"),
         "invalid ignore pattern 'a|b': '|' is not part of the pattern language at column 2"},
        {"--ignore", "//item/text()", ignoring("//item/text()"),
         "invalid ignore pattern '//item/text()': '(' is not part of the pattern language at column 12"},
        {"--unordered", "r=@", unordered("r", "@"), "invalid unordered pattern 'r=@': the key after '@' is empty"},
        {"--unordered", "r=@b c", unordered("r", "@b c"),
         "invalid unordered pattern 'r=@b c': 'b c' is not an attribute name"},
        {"--unordered", "r=@@b", unordered("r", "@@b"),
         "invalid unordered pattern 'r=@@b': '@b' is not an attribute name"},
        {"--unordered", "r=@[x]", unordered("r", "@[x]"),
         "invalid unordered pattern 'r=@[x]': '[x]' is not an attribute name"},
        {"--namespace", "o:x=urn:a", binding("o:x", "urn:a"),
         "invalid namespace prefix 'o:x': it must be a name without ':' other than xmlns"},
        {"--namespace", "o=", binding("o", ""), "invalid namespace 'o=': the URI is empty"},
    };
    for (const RefusalCase& refusal : cases)
    {
        ExpectTrouble(Tool({refusal.flag + "=" + refusal.value, "a.xml", "a.xml"}),
                      "qelxmldiff: " + refusal.message + "\n" + kUsageTail);
        EXPECT_EQ(qelxml::CheckOptions(refusal.options), refusal.message);
        const qelxml::Comparison comparison = qelxml::Compare(qelxml::Document::Bytes("<a/>", "1"),
                                                              qelxml::Document::Bytes("<a/>", "2"), refusal.options);
        ASSERT_TRUE(comparison.failure.has_value()) << refusal.value;
        EXPECT_EQ(comparison.failure->message, refusal.message);
    }
    ExpectTrouble(Tool({"--namespace=o", "a.xml", "a.xml"}),
                  "qelxmldiff: invalid argument 'o' for '--namespace' (expected PREFIX=URI)\n" +
                      std::string(kUsageTail));
}

TEST_F(QelXmlDiffTool, UnorderedKeyFollowsThePatternsPredicate)
{
    WritePair("<l kind='a=@b'><i n='1'/><i n='2'/></l>", "<l kind='a=@b'><i n='2'/><i n='1'/></l>");
    EXPECT_EQ(Tool({"--unordered", "l[@kind='a=@b']=@n", "a.xml", "b.xml"}).exitCode, 0);
    EXPECT_EQ(Tool({"--unordered", "l[@kind='a=@b']", "a.xml", "b.xml"}).exitCode, 0);
    EXPECT_EQ(Tool({"a.xml", "b.xml"}).exitCode, 1);
}

TEST_F(QelXmlDiffTool, UnorderedKeyOfChildElementsJoinedByPlus)
{
    WritePair("<l><d><g>x</g><a>1</a></d><d><g>x</g><a>2</a></d></l>",
              "<l><d><g>x</g><a>2</a></d><d><g>x</g><a>1</a></d></l>");
    EXPECT_EQ(Tool({"--unordered=l=g+a", "a.xml", "b.xml"}).exitCode, 0);
    EXPECT_EQ(Tool({"a.xml", "b.xml"}).exitCode, 1);
    ExpectTrouble(Tool({"--unordered=l=g+", "a.xml", "b.xml"}),
                  "qelxmldiff: invalid unordered pattern 'l=g+': a part of the key is empty\n" +
                      std::string(kUsageTail));
}

TEST_F(QelXmlDiffTool, PlaceholdersCountOnlyWhenAskedFor)
{
    WritePair("<r at='${qel.datetime}'>${qel.number}</r>", "<r at='2027-01-03T00:00:00Z'>12</r>");
    ExpectReport(Tool({"--placeholders", "a.xml", "b.xml"}), 0, "");
    EXPECT_EQ(Tool({"a.xml", "b.xml"}).exitCode, 1);
    Write("a.xml", "<r>\n  <a>v${qel.number}</a></r>");
    ExpectTrouble(Tool({"--placeholders", "a.xml", "b.xml"}),
                  "qelxmldiff: a.xml:2:6: malformed placeholder in 'v${qel.number}' (a placeholder is a whole value; "
                  "write $${qel. for a literal ${qel.)\n");
}

TEST_F(QelXmlDiffTool, MovedNodeIsOneLineAndOneJsonKind)
{
    WritePair("<l><i>A</i><i>B</i><i>C</i></l>", "<l><i>B</i><i>C</i><i>A</i></l>");
    ExpectReport(Tool({"--all", "a.xml", "b.xml"}), 1,
                 "a.xml:1:4: b.xml:1:20: /l[1]/i[1]: moved: <i> | <i>\n1 difference\n");
    EXPECT_NE(Tool({"--all", "--format=json", "a.xml", "b.xml"}).out.find("\"kind\":\"moved\""), std::string::npos);
}

TEST_F(QelXmlDiffTool, UpdateRewritesTheGoldenFileKeepingItsPlaceholders)
{
    WritePair("<r at='${qel.datetime}'>\n  <n>1</n>\n</r>\n", "<r at=\"2027-01-03T00:00:00Z\">\n  <n>2</n>\n</r>\n");
    const ProcessResult updated = Tool({"--update", "--placeholders", "a.xml", "b.xml"});
    EXPECT_EQ(updated.exitCode, 0);
    EXPECT_EQ(updated.out, "Files are different:\na.xml(2,6) : \"1\"\nb.xml(2,6) : \"2\"\n");
    EXPECT_EQ(updated.err, "qelxmldiff: updated a.xml\n");
    ExpectReport(Tool({"--placeholders", "a.xml", "b.xml"}), 0, "");
    // Equivalent now: nothing written, nothing said.
    ExpectReport(Tool({"--update", "--placeholders", "a.xml", "b.xml"}), 0, "");
    EXPECT_EQ(Entries(), (std::set<std::string>{"a.xml", "b.xml"}));
    EXPECT_EQ(Shell("cat a.xml").out, "<r at='${qel.datetime}'>\n  <n>2</n>\n</r>\n");
}

TEST_F(QelXmlDiffTool, UpdateReadsTheActualDocumentFromStandardInput)
{
    Write("a.xml", "<r/>");
    const ProcessResult updated = Tool({"--update", "-q", "a.xml", "-"}, "<r><new/></r>");
    EXPECT_EQ(updated.exitCode, 0);
    EXPECT_EQ(updated.err, "qelxmldiff: updated a.xml\n");
    EXPECT_EQ(Shell("cat a.xml").out, "<r><new/></r>");
}

// Formats that cannot be made of an update are refused before the golden file is touched.
TEST_F(QelXmlDiffTool, UpdateRefusesTheFormatsItCannotWrite)
{
    const struct
    {
        const char* format;
        const char* err;
    } cases[] = {
        {"--format=html", "qelxmldiff: --format=html does not go with --update\n"},
        {"--format=patch", "qelxmldiff: --format=patch does not go with --update\n"},
        {"--format=junit", "qelxmldiff: --format=junit needs -r and two directories\n"},
    };
    for (const auto& refused : cases)
    {
        WritePair("<r/>", "<r><new/></r>");
        ExpectTrouble(Tool({"--update", refused.format, "a.xml", "b.xml"}), refused.err);
        EXPECT_EQ(Shell("cat a.xml").out, "<r/>") << refused.format;
    }
}

TEST_F(QelXmlDiffTool, UpdateWritesItsReportToTheOutputFile)
{
    WritePair("<r/>", "<r><new/></r>");
    const ProcessResult updated = Tool({"--update", "-o", "report.txt", "a.xml", "b.xml"});
    EXPECT_EQ(updated.exitCode, 0);
    EXPECT_EQ(updated.out, "");
    EXPECT_EQ(updated.err, "qelxmldiff: updated a.xml\n");
    EXPECT_EQ(Shell("cat report.txt").out, "Files are different:\na.xml(1,5) : </r>\nb.xml(1,4) : <new>\n");

    // An update that fails with no report leaves the earlier report as it was.
    Write("b.xml", "<r>");
    ExpectTrouble(Tool({"--update", "-o", "report.txt", "a.xml", "b.xml"}),
                  "qelxmldiff: b.xml:1:4: no element found\n");
    EXPECT_EQ(Shell("cat report.txt").out, "Files are different:\na.xml(1,5) : </r>\nb.xml(1,4) : <new>\n");
}

TEST_F(QelXmlDiffTool, UpdateNeverWritesADocumentThatIsNotWellFormed)
{
    WritePair("<r/>", "<r>");
    const ProcessResult refused = Tool({"--update", "a.xml", "b.xml"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err, "qelxmldiff: b.xml:1:4: no element found\n");
    EXPECT_EQ(Shell("cat a.xml").out, "<r/>");
    ExpectTrouble(Tool({"--update", "-", "b.xml"}),
                  "qelxmldiff: --update needs FILE1 to be a file, not standard input\n");
    // Read whole, a device of endless bytes fails where its parse does.
    ExpectTrouble(Tool({"--update", "a.xml", "/dev/zero"}),
                  "qelxmldiff: /dev/zero:1:1: not well-formed (invalid token)\n");
    EXPECT_EQ(Shell("cat a.xml").out, "<r/>");
}

} // namespace
