// qelxmldiff end to end: run as a process, with its standard output, standard error and exit status.
#include "ProcessRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const char* const kUsageTail =
    "usage: qelxmldiff [OPTION]... FILE1 FILE2\n"
    "Try 'qelxmldiff --help' for more information.\n";

// A scratch directory holding the documents of one test; the tool runs inside it, so the reports name
// the documents by their short relative names.
class QelXmlDiffTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qelxmldiff-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _Directory = pattern;
    }

    void TearDown() override
    {
        for (const std::string& name : Entries())
            std::remove((_Directory + "/" + name).c_str());
        rmdir(_Directory.c_str());
    }

    void Write(const std::string& name, const std::string& content)
    {
        std::ofstream(_Directory + "/" + name, std::ios::binary) << content;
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

    // The names in the scratch directory.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        if (DIR* directory = opendir(_Directory.c_str()))
        {
            while (dirent* entry = readdir(directory))
                if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                    names.insert(entry->d_name);
            closedir(directory);
        }
        return names;
    }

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
                 "a.xml(1,4) : \"" + longText + "\"\n"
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
    ::testing::Values(
        OptionCase{"WhiteSpace", "-w", "--ignore-whitespace", "<a><b/></a>", "<a>\n  <b/>\n</a>"},
        OptionCase{"Prefix", "-p", "--ignore-prefix", "<r xmlns:p='u' xmlns:q='u'><p:a p:x='1'/></r>",
                   "<r xmlns:p='u' xmlns:q='u'><q:a q:x='1'/></r>"},
        OptionCase{"Comments", "-c", "--ignore-comments", "<a><!-- note --><b/></a>", "<a><b/></a>"},
        OptionCase{"NsAttributes", "-n", "--ignore-ns-attributes", "<a xmlns:p='u'><b/></a>", "<a><b xmlns:q='v'/></a>"},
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
    std::string document = "<r>";
    for (int i = 0; i < 300000; ++i)
        document += "<e a=\"1\">t</e>";
    Write("big.xml", document + "</r>");
    ProcessSpec spec;
    spec.program = "/bin/sh";
    spec.arguments = {"-c", "ulimit -v 60000 && exec \"$0\" \"$@\"", QELXMLDIFF_PATH, "big.xml", "big.xml"};
    spec.workingDirectory = _Directory;
    ExpectTrouble(RunProcess(spec), "qelxmldiff: cannot compare big.xml and big.xml: out of memory\n");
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
    ExpectTrouble(Tool({"missing.xml", "bad.xml"}),
                  "qelxmldiff: missing.xml: No such file or directory\n"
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

TEST_F(QelXmlDiffTool, HelpDescribesEveryOptionAndTheExitStatus)
{
    const ProcessResult help = Tool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: qelxmldiff [OPTION]... FILE1 FILE2\n", 0), 0u);
    for (const char* text : {"-w, --ignore-whitespace", "-p, --ignore-prefix", "-c, --ignore-comments",
                             "-n, --ignore-ns-attributes", "-d, --ignore-cdata", "-a, --ignore-all",
                             "-q, -s, --quiet, --silent", "-h, --help", "-V, --version", "Exit status",
                             "standard input", "Example"})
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

TEST_F(QelXmlDiffTool, CopyOfStandardInputIsRemovedAtExit)
{
    Write("b.xml", "<a/>");
    const std::set<std::string> before = Entries();
    EXPECT_EQ(Tool({"-", "b.xml"}, "<a/>").exitCode, 0);
    EXPECT_EQ(Tool({"-", "b.xml"}, "<b/>").exitCode, 1);
    EXPECT_EQ(Tool({"-", "b.xml"}, "<a>").exitCode, 2);
    EXPECT_EQ(Entries(), before);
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
    auto run = [](const std::vector<std::string>& arguments) {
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
}

} // namespace
