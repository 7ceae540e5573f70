// qelxmldiff -r end to end: two trees built in a scratch directory, the tool run as a process inside it.
#include "support/ProcessRunner.h"

#include <QelXmlTools/Compare.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <ftw.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Pins down what a recursive comparison prints, reports and returns: the text, JSON and JUnit
// output, the counts, the exit status, name filters, output files and usage errors. The fixture
// makes a fresh directory for a test, its helpers fill it with files, and the tool's exit code and
// both output streams are then compared with literal text. Several tests share the trees of
// WriteTrees, so a file added there shifts the counts they expect. Exit status 0 goes with
// equivalence, 1 with a difference or a file on one side, and 2 with a failure, which outranks the
// other two.
int RemoveEntry(const char* path, const struct stat*, int, FTW*) { return std::remove(path); }

class QelXmlDiffDirectories : public ::testing::Test
{
protected:
    // Also called by hand in the middle of ExitStatusTellsWhatTheTreesHold, so it must be
    // repeatable: each call makes a new directory and overwrites _Directory.
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/qelxmldiff-dirs.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _Directory = pattern;
    }

    void TearDown() override
    {
        // Permissions come back before the removal, because a locked directory could not be read
        // by the walk below.
        for (const std::string& locked : _Locked)
            chmod((_Directory + "/" + locked).c_str(), 0755);
        // FTW_DEPTH visits a directory after its contents, since std::remove deletes only empty
        // directories. FTW_PHYS keeps the walk from following symbolic links, so a link is removed
        // and its target is left alone. RemoveEntry returns nonzero when a removal fails, which
        // ends the walk there. The 16 limits how many directories are held open at once.
        nftw(_Directory.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    // Writes the file at path (below the scratch directory), making its directories.
    void Write(const std::string& path, const std::string& content)
    {
        // Makes one directory for each slash: "a/nested/deep/inner.xml" gives "a", then
        // "a/nested", then "a/nested/deep". The result of mkdir is ignored because the directory
        // often exists from an earlier call.
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
            mkdir((_Directory + "/" + path.substr(0, slash)).c_str(), 0755);
        // Binary mode keeps the bytes as given, and an existing file is truncated, which lets a
        // test write the same name again. The temporary stream closes at the end of the statement,
        // so the file is complete before the tool starts.
        std::ofstream(_Directory + "/" + path, std::ios::binary) << content;
    }

    // The target is stored as it stands and resolved from the directory of the link, not from the
    // scratch directory: "../target.xml" in a/link.xml means target.xml beside the trees. A failed
    // assertion here returns from this helper only, while the test goes on.
    void Link(const std::string& target, const std::string& path)
    {
        ASSERT_EQ(symlink(target.c_str(), (_Directory + "/" + path).c_str()), 0);
    }

    // Takes every permission away from path, when that keeps the tool out (not for root).
    bool Lock(const std::string& path)
    {
        // Root reads a file whatever its mode, so nothing is locked and the caller learns that it
        // must expect a readable file.
        if (geteuid() == 0)
            return false;
        // The path is remembered relative to the scratch directory, the form in which TearDown
        // joins it again.
        chmod((_Directory + "/" + path).c_str(), 0);
        _Locked.push_back(path);
        return true;
    }

    // Trees a and b with a pair of each kind; true when a.xml/secret.xml cannot be read.
    bool WriteTrees()
    {
        // Ten names take part in the counts. Equal, link and inner are equivalent, differ and
        // changed are different, broken fails, two are on one side only, notes.txt is left out by
        // default, and secret is either equivalent or failed depending on the lock.
        Write("a/equal.xml", "<r a=\"1\"/>");
        Write("b/equal.xml", "<r a='1'></r>");
        Write("a/differ.xml", "<r>one</r>");
        Write("b/differ.xml", "<r>two</r>");
        Write("a/broken.xml", "<r>");
        Write("b/broken.xml", "<r/>");
        Write("a/notes.txt", "not XML");
        Write("b/notes.txt", "not XML either");
        Write("a/only-a.xml", "<a/>");
        Write("b/only-b.xml", "<b/>");
        Write("a/nested/deep/inner.xml", "<i/>");
        Write("b/nested/deep/inner.xml", "<i/>");
        Write("a/nested/changed.xml", "<c x=\"1\"/>");
        Write("b/nested/changed.xml", "<c x=\"2\"/>");
        Write("target.xml", "<t/>");
        Write("b/link.xml", "<t/>");
        // A link to a file is compared like a file, while the link to a directory on the next line
        // adds neither a pair nor a left-out file to any count.
        Link("../target.xml", "a/link.xml");
        Link("nested", "a/linked-directory");
        Write("a/secret.xml", "<s/>");
        Write("b/secret.xml", "<s/>");
        return Lock("a/secret.xml");
    }

    // Running inside the scratch directory lets tests name the roots "a" and "b", so the expected
    // output does not contain the random directory name. TMPDIR points there too, so temporary
    // files that the tool places by that variable disappear with the directory.
    ProcessResult Tool(const std::vector<std::string>& arguments)
    {
        ProcessSpec spec;
        spec.program = QELXMLDIFF_PATH;
        spec.arguments = arguments;
        spec.workingDirectory = _Directory;
        spec.environment["TMPDIR"] = _Directory;
        return RunProcess(spec);
    }

    // Absolute path without a trailing slash; the helpers add the "/" themselves.
    std::string _Directory;
    // Paths relative to _Directory whose mode TearDown has to restore. Lock alone adds to it.
    std::vector<std::string> _Locked;
};

// The position is line and column, both counted from 1: "<r>" fills columns 1 to 3, so the text
// begins at column 4.
const char* const kDiffer = "qelxmldiff a/differ.xml b/differ.xml\n"
                            "Files are different:\n"
                            "a/differ.xml(1,4) : \"one\"\n"
                            "b/differ.xml(1,4) : \"two\"\n";

// An attribute difference is placed at the start of its element, here column 1, and the node is
// shown as a start tag although the file holds an empty-element tag.
const char* const kChanged = "qelxmldiff a/nested/changed.xml b/nested/changed.xml\n"
                             "Files are different:\n"
                             "a/nested/changed.xml(1,1) : <c x=\"1\">\n"
                             "b/nested/changed.xml(1,1) : <c x=\"2\">\n";

// Output has to follow the order of the paths and not the order in which jobs finish, so one job
// and eight jobs must give identical bytes on both streams.
TEST_F(QelXmlDiffDirectories, TextOutputListsEachPairInOrderWhateverTheJobs)
{
    // Locking moves secret.xml from equivalent to failed: 4 and 1 become 3 and 2, and the total
    // stays 9.
    const bool locked = WriteTrees();
    const std::string out =
        std::string(kDiffer) + kChanged +
        "Only in a: only-a.xml\n"
        "Only in b: only-b.xml\n" +
        (locked
             ? "9 pairs: 3 equivalent, 2 different, 2 failed, 2 only on one side, 1 left out by --include/--exclude\n"
             : "9 pairs: 4 equivalent, 2 different, 1 failed, 2 only on one side, 1 left out by --include/--exclude\n");
    // Failures go to standard error, so standard output shows them only in the final count. The
    // column is 4 because the input ends right after the three characters of "<r>".
    const std::string err = std::string("qelxmldiff: a/broken.xml:1:4: no element found\n") +
                            (locked ? "qelxmldiff: a/secret.xml: Permission denied\n" : "");
    for (const char* jobs : {"1", "8"})
    {
        const ProcessResult result = Tool({"-r", "-j", jobs, "a", "b"});
        EXPECT_EQ(result.exitCode, 2) << jobs;
        EXPECT_EQ(result.out, out) << jobs;
        EXPECT_EQ(result.err, err) << jobs;
    }
    // A slash after a root is not doubled, and the roots are named as given.
    const ProcessResult slashed = Tool({"-r", "a/", "b"});
    // Only the header line is compared: "a/" must still give "a/differ.xml" and not
    // "a//differ.xml".
    EXPECT_EQ(slashed.out.substr(0, slashed.out.find('\n')), "qelxmldiff a/differ.xml b/differ.xml");
}

TEST_F(QelXmlDiffDirectories, ExitStatusTellsWhatTheTreesHold)
{
    struct StatusCase
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        int exitCode;
        const char* summary;
    };
    // Each case gives the files, the exit status and the whole of standard output. Two empty trees
    // count as equal and give 0, but trees whose files were all filtered out give 2. In the
    // "failed" case a failure and a one-sided file occur together, and the failure decides the
    // status.
    const std::vector<StatusCase> cases = {
        {"equivalent",
         {{"a/x.xml", "<x/>"}, {"b/x.xml", "<x></x>"}},
         0,
         "1 pairs: 1 equivalent, 0 different, 0 failed, 0 only on one side\n"},
        {"empty", {}, 0, "0 pairs: 0 equivalent, 0 different, 0 failed, 0 only on one side\n"},
        // Trees that hold files of which none was compared make a job that compared nothing fail.
        {"all left out",
         {{"a/skip.txt", ""}, {"b/skip.txt", "x"}, {"a/fonts.conf", "<f/>"}},
         2,
         "0 pairs: 0 equivalent, 0 different, 0 failed, 0 only on one side, 2 left out by --include/--exclude\n"},
        {"one side",
         {{"a/x.xml", "<x/>"}, {"b/x.xml", "<x/>"}, {"b/sub/y.xml", "<y/>"}},
         1,
         "Only in b: sub/y.xml\n2 pairs: 1 equivalent, 0 different, 0 failed, 1 only on one side\n"},
        {"failed",
         {{"a/x.xml", "<x>"}, {"b/x.xml", "<x/>"}, {"a/y.xml", "<y/>"}},
         2,
         "Only in a: y.xml\n2 pairs: 0 equivalent, 0 different, 1 failed, 1 only on one side\n"},
    };
    for (const StatusCase& status : cases)
    {
        // Replaces the directory that the framework prepared, so no file of the previous case is
        // counted in this one. The last directory is removed by the framework's own TearDown.
        TearDown();
        SetUp();
        // Both roots are made explicitly because the "empty" case writes no file, and Write would
        // otherwise not create them.
        mkdir((_Directory + "/a").c_str(), 0755);
        mkdir((_Directory + "/b").c_str(), 0755);
        for (const auto& file : status.files)
            Write(file.first, file.second);
        const ProcessResult result = Tool({"-r", "a", "b"});
        EXPECT_EQ(result.exitCode, status.exitCode) << status.name;
        EXPECT_EQ(result.out, status.summary) << status.name;
    }
}

// Without --include, the names that are commonly XML are compared, in any case; --include replaces them.
TEST_F(QelXmlDiffDirectories, DefaultNamesAreTheCommonXmlFiles)
{
    // "XML" and "Svg" at the end test the matching without regard to case. They sit beside
    // file.xml and file.svg, so the expected count needs a file system that tells the two
    // spellings apart.
    const std::vector<std::string> extensions = {
        "xml",    "svg",    "xsd",     "xsl",   "xslt",    "wsdl",   "xhtml",      "rss", "atom",  "plist", "csproj",
        "vbproj", "fsproj", "vcxproj", "props", "targets", "nuspec", "resx",       "xlf", "xliff", "xaml",  "kml",
        "gpx",    "gml",    "rdf",     "opml",  "xspf",    "xib",    "storyboard", "wxs", "xul",   "XML",   "Svg"};
    for (const std::string& extension : extensions)
    {
        // The contents differ so that every extension produces a header line under -q; an
        // equivalent pair would show up only in the count.
        Write("a/file." + extension, "<r>1</r>");
        Write("b/file." + extension, "<r>2</r>");
    }
    // Three names that the defaults pass over: an extension not in the list, a text file on one
    // side only, and a file called "xml" that has no extension. The pair of fonts.conf files
    // counts once.
    Write("a/fonts.conf", "<fontconfig/>");
    Write("b/fonts.conf", "<fontconfig/>");
    Write("b/deep/notes.txt", "text");
    Write("a/xml", "<no-extension/>");
    // With the 33 extensions above this begins "33 pairs: 0 equivalent, 33 different".
    const std::string counts = std::to_string(extensions.size()) + " pairs: 0 equivalent, " +
                               std::to_string(extensions.size()) + " different, 0 failed, 0 only on one side";

    const ProcessResult result = Tool({"-rq", "a", "b"});
    EXPECT_EQ(result.exitCode, 1);
    for (const std::string& extension : extensions)
        EXPECT_NE(result.out.find("qelxmldiff a/file." + extension + " b/file." + extension + "\n"), std::string::npos)
            << extension;
    // The leading newline ties the number to the start of a line, so a longer number ending in the
    // same digits cannot match.
    EXPECT_NE(result.out.find("\n" + counts + ", 3 left out by --include/--exclude\n"), std::string::npos)
        << result.out;

    // An include pattern replaces the defaults, so the 33 default files, deep/notes.txt and "xml"
    // are now the ones left out: 33 + 2 = 35.
    const ProcessResult fonts = Tool({"-r", "--include=*.conf", "a", "b"});
    EXPECT_EQ(fonts.exitCode, 0);
    EXPECT_EQ(fonts.out, "1 pairs: 1 equivalent, 0 different, 0 failed, 0 only on one side, " +
                             std::to_string(extensions.size() + 2) + " left out by --include/--exclude\n");

    // Nothing matches, so all 33 + 3 = 36 names are left out. That is an error with its own
    // message, and not a successful run with an empty result.
    const ProcessResult none = Tool({"-r", "--format=json", "--include=*.json", "a", "b"});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_EQ(none.err, "qelxmldiff: nothing compared: --include/--exclude left out all " +
                            std::to_string(extensions.size() + 3) + " files below a and b\n");
}

TEST_F(QelXmlDiffDirectories, IncludeAndExcludeChooseTheFiles)
{
    WriteTrees();
    struct FilterCase
    {
        std::vector<std::string> options;
        const char* summary;
    };
    const std::vector<FilterCase> cases = {
        // notes.txt is compared once included: it is not XML, so the pair fails.
        {{"--include", "*.txt"},
         "1 pairs: 0 equivalent, 0 different, 1 failed, 0 only on one side, 9 left out by --include/--exclude\n"},
        {{"--include=inner.xml", "--include=nested/changed.xml"},
         "2 pairs: 1 equivalent, 1 different, 0 failed, 0 only on one side, 8 left out by --include/--exclude\n"},
        {{"--exclude", "nested", "--exclude", "*a*.xml"},
         "4 pairs: 1 equivalent, 1 different, 1 failed, 1 only on one side, 4 left out by --include/--exclude\n"},
        {{"--exclude=nested/*", "--exclude=only-*", "--exclude=b*"},
         "3 pairs: 2 equivalent, 1 different, 0 failed, 0 only on one side, 6 left out by --include/--exclude\n"},
    };
    for (const FilterCase& filter : cases)
    {
        std::vector<std::string> arguments = filter.options;
        // The file secret.xml is excluded in every case because its outcome depends on whether the
        // test runs as root.
        arguments.insert(arguments.end(), {"-rq", "--exclude=secret.xml", "a", "b"});
        const ProcessResult result = Tool(arguments);
        // Finds the start of the last line. The output ends in a newline, so the search begins one
        // character before it. When the summary is the only line there is no earlier newline, and
        // the comparison takes the output from position 0.
        const std::size_t last = result.out.rfind('\n', result.out.size() - 2);
        EXPECT_EQ(result.out.substr(last == std::string::npos ? 0 : last + 1), filter.summary) << filter.options[0];
    }
}

TEST_F(QelXmlDiffDirectories, QuietKeepsOneLinePerDifferingPair)
{
    // The return value is not needed, since the exclusion of secret.xml below makes the result the
    // same with and without the lock.
    WriteTrees();
    const ProcessResult result = Tool({"-rq", "--exclude=secret.xml", "--exclude=broken.xml", "a", "b"});
    EXPECT_EQ(result.exitCode, 1);
    // Quiet drops the details under each header but keeps the one-sided files and the summary. The
    // three left out are secret, broken and notes, which leaves 7 of the ten names.
    EXPECT_EQ(result.out,
              "qelxmldiff a/differ.xml b/differ.xml\n"
              "qelxmldiff a/nested/changed.xml b/nested/changed.xml\n"
              "Only in a: only-a.xml\n"
              "Only in b: only-b.xml\n"
              "7 pairs: 3 equivalent, 2 different, 0 failed, 2 only on one side, 3 left out by --include/--exclude\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(QelXmlDiffDirectories, JsonLinesGiveEachPairThatDiffersOrFailedAndTheCounts)
{
    WriteTrees();
    // One object per line in path order, with the counts last. Equivalent pairs appear only in the
    // counts. A one-sided file still has both names, the absent one being the path it would have
    // on the other side. A failure says in "document" which of the two inputs caused it.
    const std::string out =
        "{\"first\":\"a/broken.xml\",\"second\":\"b/broken.xml\",\"verdict\":\"failed\",\"failure\":{\"document\":1,"
        "\"name\":\"a/broken.xml\",\"line\":1,\"column\":4,\"message\":\"no element found\"}}\n"
        "{\"first\":\"a/differ.xml\",\"second\":\"b/differ.xml\",\"verdict\":\"different\",\"complete\":true,"
        "\"differences\":[{\"kind\":\"text\",\"first\":{\"line\":1,\"column\":4,\"path\":\"/r[1]/text()[1]\","
        "\"xpath\":\"/r[1]/text()[1]\",\"node\":\"\\\"one\\\"\"},\"second\":{\"line\":1,\"column\":4,"
        "\"path\":\"/r[1]/text()[1]\",\"xpath\":\"/r[1]/text()[1]\",\"node\":\"\\\"two\\\"\"}}]}\n"
        "{\"first\":\"a/nested/changed.xml\",\"second\":\"b/nested/changed.xml\",\"verdict\":\"different\","
        "\"complete\":true,\"differences\":[{\"kind\":\"attribute-value\",\"first\":{\"line\":1,\"column\":1,"
        "\"path\":\"/c[1]/@x\",\"xpath\":\"/c[1]/@x\",\"node\":\"x=\\\"1\\\"\"},\"second\":{\"line\":1,"
        "\"column\":1,\"path\":\"/c[1]/@x\",\"xpath\":\"/c[1]/@x\",\"node\":\"x=\\\"2\\\"\"}}]}\n"
        "{\"first\":\"a/only-a.xml\",\"second\":\"b/only-a.xml\",\"verdict\":\"only-in-first\"}\n"
        "{\"first\":\"a/only-b.xml\",\"second\":\"b/only-b.xml\",\"verdict\":\"only-in-second\"}\n"
        "{\"pairs\":8,\"equivalent\":3,\"different\":2,\"failed\":1,\"onlyOnOneSide\":2,\"leftOut\":2}\n";
    for (const char* jobs : {"-j1", "-j8"})
    {
        const ProcessResult result = Tool({"-r", jobs, "--all", "--format=json", "--exclude=secret.xml", "a", "b"});
        EXPECT_EQ(result.exitCode, 2) << jobs;
        EXPECT_EQ(result.out, out) << jobs;
        EXPECT_EQ(result.err, "qelxmldiff: a/broken.xml:1:4: no element found\n") << jobs;
    }
    // Under --all the text output lists a differing pair's differences under its header line.
    const ProcessResult listed = Tool({"-r", "--all", "--include=differ.xml", "a", "b"});
    // Nine of the ten names fall outside the include pattern, secret.xml among them, so the lock
    // has no effect here.
    EXPECT_EQ(listed.out,
              "qelxmldiff a/differ.xml b/differ.xml\n"
              "a/differ.xml:1:4: b/differ.xml:1:4: /r[1]/text()[1]: text: \"one\" | \"two\"\n"
              "1 difference\n"
              "1 pairs: 0 equivalent, 1 different, 0 failed, 0 only on one side, 9 left out by --include/--exclude\n");
}

// Removes the time attributes, which differ from run to run.
std::string WithoutTimes(const std::string& report)
{
    // The pattern takes the space before the attribute with it, so the tag reads as if the
    // attribute had never been written. It wants exactly three decimals; a time in another form
    // would stay and make the comparison fail.
    return std::regex_replace(report, std::regex(" time=\"[0-9]+\\.[0-9]{3}\""), "");
}

// Removes the timestamp and the host's name, checking that they are there.
std::string WithoutStartAndHost(const std::string& report)
{
    // Both attributes must stand next to each other in this order.
    const std::regex startAndHost(
        " timestamp=\"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\" hostname=\"[^\"]+\"");
    // A replacement that finds nothing returns its input unchanged, so the presence is checked
    // separately. The message is cut to 300 characters, enough to show the head of the report.
    EXPECT_TRUE(std::regex_search(report, startAndHost)) << report.substr(0, 300);
    return std::regex_replace(report, startAndHost, "");
}

TEST_F(QelXmlDiffDirectories, JUnitReportIsWellFormedAndTheSameWhateverTheJobs)
{
    const bool locked = WriteTrees();
    // The test case element of secret.xml has a body only when the file is locked; otherwise it
    // closes itself, which the end of the expected text chooses.
    const std::string secret = locked ? "    <error type=\"failed\" message=\"a/secret.xml: Permission denied\">"
                                        "a/secret.xml: Permission denied\n</error>\n  </testcase>\n"
                                      : "";
    // Differing pairs and one-sided files both count as failures, 2 + 2 = 4, while pairs that
    // could not be compared count as errors. The classname is the directory below the root, or the
    // name of the root for files at the top. A file found only in b is listed with its b path.
    const std::string expected =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<testsuite name=\"a b\" tests=\"9\" failures=\"4\" errors=\"") +
        (locked ? "2" : "1") +
        "\" skipped=\"0\">\n"
        "  <testcase classname=\"a\" name=\"broken.xml\" file=\"a/broken.xml\">\n"
        "    <error type=\"failed\" message=\"a/broken.xml:1:4: no element found\">"
        "a/broken.xml:1:4: no element found\n</error>\n"
        "  </testcase>\n"
        "  <testcase classname=\"a\" name=\"differ.xml\" file=\"a/differ.xml\">\n"
        "    <failure type=\"different\" message=\"a/differ.xml and b/differ.xml differ\">"
        "a/differ.xml:1:4: b/differ.xml:1:4: /r[1]/text()[1]: text: \"one\" | \"two\"\n"
        "1 difference\n"
        "</failure>\n"
        "  </testcase>\n"
        "  <testcase classname=\"a\" name=\"equal.xml\" file=\"a/equal.xml\"/>\n"
        "  <testcase classname=\"a\" name=\"link.xml\" file=\"a/link.xml\"/>\n"
        "  <testcase classname=\"nested\" name=\"changed.xml\" file=\"a/nested/changed.xml\">\n"
        "    <failure type=\"different\" message=\"a/nested/changed.xml and b/nested/changed.xml differ\">"
        "a/nested/changed.xml:1:1: b/nested/changed.xml:1:1: /c[1]/@x: attribute-value: x=\"1\" | x=\"2\"\n"
        "1 difference\n"
        "</failure>\n"
        "  </testcase>\n"
        "  <testcase classname=\"nested/deep\" name=\"inner.xml\" file=\"a/nested/deep/inner.xml\"/>\n"
        "  <testcase classname=\"a\" name=\"only-a.xml\" file=\"a/only-a.xml\">\n"
        "    <failure type=\"only-on-one-side\" message=\"Only in a: only-a.xml\"/>\n"
        "  </testcase>\n"
        "  <testcase classname=\"a\" name=\"only-b.xml\" file=\"b/only-b.xml\">\n"
        "    <failure type=\"only-on-one-side\" message=\"Only in b: only-b.xml\"/>\n"
        "  </testcase>\n"
        "  <testcase classname=\"a\" name=\"secret.xml\" file=\"a/secret.xml\"" +
        (locked ? ">\n" + secret : "/>\n") + "</testsuite>\n";
    for (const char* jobs : {"-j1", "-j8"})
    {
        const ProcessResult result = Tool({"-r", jobs, "--format=junit", "a", "b"});
        EXPECT_EQ(result.exitCode, 2) << jobs;
        EXPECT_EQ(WithoutStartAndHost(WithoutTimes(result.out)), expected) << jobs;
        // Check returns a failure when there is one, so an empty result means that the report
        // parses.
        EXPECT_FALSE(qelxml::Check(qelxml::Document::Bytes(result.out, "report.xml")).has_value()) << jobs;
    }
}

// The report is valid against the JUnit schema, whatever the roots are called and whatever the
// names and differences hold; a root of "." gives its own name, never ".", to the files at the top.
TEST_F(QelXmlDiffDirectories, JUnitReportIsValidAgainstTheSchema)
{
    WriteTrees();
    // The names hold characters that need escaping in attributes. The control character U+0001 is
    // not allowed in XML 1.0, so this pair brings a parse failure into the report, while the other
    // side holds the sequence "]]>" as text.
    Write("a/odd & \"named\" <file>.xml", "<r>\x01</r>");
    Write("b/odd & \"named\" <file>.xml", "<r>]]&gt;</r>");
    Write("a/text.xml", "<r>line\nbreak &amp; tab\t</r>");
    Write("b/text.xml", "<r>other</r>");
    // A long text against eighty child elements gives the report a long node and a large number of
    // differences under --all.
    Write("a/many.xml", "<r>" + std::string(100, 'x') + "</r>");
    std::string many = "<r>";
    for (int child = 0; child < 80; ++child)
        many += "<c/>";
    Write("b/many.xml", many + "</r>");
    struct SchemaCase
    {
        std::vector<std::string> arguments;
        std::string workingDirectory;
        std::string topClassname;
    };
    // An empty topClassname means that the name is not checked. The second case runs inside a and
    // names it ".", and its pattern "*" brings in the files that the defaults leave out.
    const std::vector<SchemaCase> cases = {
        {{"-r", "--format=junit", "--exclude=secret.xml", "a", "b"}, "", "a"},
        {{"-r", "--all", "--format=junit", "--include=*", ".", "../b"}, "a", ""},
        {{"-r", "-q", "--format=junit", "a/", "b/"}, "", "a"},
    };
    for (const SchemaCase& schemaCase : cases)
    {
        // The specification is built here because Tool fixes the working directory, which varies
        // between these cases.
        ProcessSpec spec;
        spec.program = QELXMLDIFF_PATH;
        spec.arguments = schemaCase.arguments;
        spec.workingDirectory =
            _Directory + (schemaCase.workingDirectory.empty() ? "" : "/" + schemaCase.workingDirectory);
        const ProcessResult report = RunProcess(spec);
        // The report is saved beside the trees and not in them, so later cases do not compare it.
        Write("report.xml", report.out);
        EXPECT_EQ(report.out.find("classname=\".\""), std::string::npos) << report.out;
        if (!schemaCase.topClassname.empty())
        {
            EXPECT_NE(report.out.find("classname=\"" + schemaCase.topClassname + "\" name=\"differ.xml\""),
                      std::string::npos)
                << report.out;
        }
        // Skipping here would leave the test at once, so the loop goes on and the checks above
        // still run for the remaining cases. The skip is reported after the loop.
        if (std::string(QEL_XMLLINT_PATH).empty())
            continue;
        ProcessSpec validate;
        validate.program = QEL_XMLLINT_PATH;
        validate.arguments = {"--noout", "--schema", QEL_JUNIT_SCHEMA, _Directory + "/report.xml"};
        const ProcessResult valid = RunProcess(validate);
        EXPECT_EQ(valid.exitCode, 0) << valid.err << report.out;
    }
    if (std::string(QEL_XMLLINT_PATH).empty())
        GTEST_SKIP() << "xmllint is not installed: the reports were not checked against the schema";
}

// A different pair and a file on one side, both named by bytes that are not UTF-8: every tree
// report on standard output shows U+FFFD for them, so that each is UTF-8.
TEST_F(QelXmlDiffDirectories, NamesNotUTF8AreReplacedInEveryTreeReport)
{
    // The bytes FE and FF occur nowhere in valid UTF-8.
    Write("a/\xFF.xml", "<r>1</r>");
    Write("b/\xFF.xml", "<r>2</r>");
    Write("a/only\xFE.xml", "<r/>");
    for (const char* format : {"--all", "--format=text", "--format=json", "--format=github", "--format=junit"})
    {
        const ProcessResult result = Tool({"-r", format, "a", "b"});
        EXPECT_EQ(result.exitCode, 1) << format << ": " << result.err;
        // EF BF BD is U+FFFD in UTF-8. The last check makes sure that the original bytes are gone
        // and not merely accompanied by the replacement.
        EXPECT_NE(result.out.find("\xEF\xBF\xBD.xml"), std::string::npos) << format << ": " << result.out;
        EXPECT_NE(result.out.find("only\xEF\xBF\xBD.xml"), std::string::npos) << format << ": " << result.out;
        EXPECT_EQ(result.out.find_first_of("\xFE\xFF"), std::string::npos) << format << ": " << result.out;
    }
}

TEST_F(QelXmlDiffDirectories, JUnitReportEscapesWhatItQuotes)
{
    // Names with markup characters, a quote, a tab and a byte that is not UTF-8; a text with markup.
    const std::string odd = "a&b<c>\"d\te\xFF.xml";
    Write("a/" + odd, "<r>&lt;&amp;]]&gt;</r>");
    Write("b/" + odd, "<r>&lt;&amp;]]&gt;!</r>");
    const ProcessResult result = Tool({"-r", "--format=junit", "a", "b"});
    EXPECT_EQ(result.exitCode, 1);
    const std::optional<qelxml::Failure> failure = qelxml::Check(qelxml::Document::Bytes(result.out, "report.xml"));
    // The macro evaluates the message only when the check fails, and then failure holds a value,
    // so reading through it is valid.
    EXPECT_FALSE(failure.has_value()) << failure->message << " at " << failure->line << ":" << failure->column;
    // The tab has to be written as a character reference: a literal tab in an attribute would be
    // turned into a space by the reader's normalization.
    EXPECT_NE(result.out.find("name=\"a&amp;b&lt;c&gt;&quot;d&#9;e\xEF\xBF\xBD.xml\""), std::string::npos)
        << result.out;
    // The tool quotes the parsed text, which is "<&]]>", so the report must escape it anew. The
    // ">" matters too, as "]]>" may not stand in character data.
    EXPECT_NE(result.out.find("\"&lt;&amp;]]&gt;\" | "), std::string::npos) << result.out;
}

// -o's file is replaced only by a whole report: streamed to a file beside it, renamed at the end,
// removed when the run could not write it all; a device is written through.
TEST_F(QelXmlDiffDirectories, OutputFileIsReplacedOnlyByAWholeReport)
{
    Write("a/differ.xml", "<r>one</r>");
    Write("b/differ.xml", "<r>two</r>");
    Write("a/only-a.xml", "<a/>");
    // Gives an empty string when the file cannot be opened, so a missing report fails the
    // comparisons below.
    auto read = [this](const std::string& name)
    {
        std::ifstream file(_Directory + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    // Collects the names beginning with ".qel-" in the scratch directory, the prefix of the
    // temporary files written beside the output. They are returned as text so that a failed check
    // names them.
    auto leftovers = [this]
    {
        std::string found;
        DIR* directory = opendir(_Directory.c_str());
        for (const dirent* entry = readdir(directory); entry != nullptr; entry = readdir(directory))
            if (std::string(entry->d_name).rfind(".qel-", 0) == 0)
                found += std::string(entry->d_name) + " ";
        closedir(directory);
        return found;
    };
    for (const char* format : {"--format=text", "--all", "--format=json", "--format=github", "--format=junit"})
    {
        // Puts old content in place for each format, so that a run that wrote nothing cannot pass
        // on the previous format's report.
        Write("out.txt", "an earlier report\n");
        const ProcessResult shown = Tool({"-r", format, "a", "b"});
        const ProcessResult written = Tool({"-r", format, "-o", "out.txt", "a", "b"});
        EXPECT_EQ(written.exitCode, 1) << format << ": " << written.err;
        EXPECT_EQ(written.out, "") << format;
        // A JUnit report holds the run's time.
        if (std::string(format) != "--format=junit")
        {
            EXPECT_EQ(read("out.txt"), shown.out) << format;
        }
        // This check also covers JUnit, for which the whole text is not compared.
        EXPECT_NE(read("out.txt").find("only-a.xml"), std::string::npos) << format;
        EXPECT_EQ(leftovers(), "") << format;
    }

    // A file size limit of 512 bytes, with SIGXFSZ ignored, makes the report's writes fail.
    for (int pair = 0; pair < 20; ++pair)
        Write("a/only-" + std::to_string(pair) + "-" + std::string(40, 'x') + ".xml", "<a/>");
    // The twenty one-sided files make the report long enough: each "Only in a:" line takes 63 or
    // 64 bytes, about 1270 together, well beyond the limit.
    Write("out.txt", "an earlier report\n");
    ProcessSpec limited;
    limited.program = "/bin/sh";
    // An ignored signal stays ignored across exec, so the write returns an error and the signal
    // does not kill the tool. The path of the tool arrives as $0, which avoids quoting it inside
    // the script, and exec makes the exit status that of the tool.
    limited.arguments = {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" -r -o out.txt a b", QELXMLDIFF_PATH};
    limited.workingDirectory = _Directory;
    const ProcessResult failed = RunProcess(limited);
    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_NE(failed.err.find("write error: File too large"), std::string::npos) << failed.err;
    EXPECT_EQ(read("out.txt"), "an earlier report\n");
    EXPECT_EQ(leftovers(), "");

    Link("/dev/null", "null");
    EXPECT_EQ(Tool({"-r", "-o", "null", "a", "b"}).exitCode, 1);
    // lstat looks at the link itself. Renaming a finished report over it would have left a regular
    // file in its place.
    struct stat link;
    ASSERT_EQ(lstat((_Directory + "/null").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_EQ(leftovers(), "");
}

TEST_F(QelXmlDiffDirectories, JUnitReportNamesAMove)
{
    Write("a/list.xml", "<l><i>A</i><i>B</i></l>");
    Write("b/list.xml", "<l><i>B</i><i>A</i></l>");
    const ProcessResult result = Tool({"-r", "--all", "--format=junit", "a", "b"});
    EXPECT_EQ(result.exitCode, 1);
    // In a the item A starts at column 4, after "<l>". In b it follows the eight characters of
    // "<i>B</i>", so it starts at column 12. The leading ">" ties the line to the start of the
    // element's text.
    EXPECT_NE(result.out.find(">a/list.xml:1:4: b/list.xml:1:12: /l[1]/i[1]: moved: &lt;i&gt; | &lt;i&gt;\n"),
              std::string::npos)
        << result.out;
}

TEST_F(QelXmlDiffDirectories, FileAndDirectoryCompareWithTheFileOfTheSameName)
{
    Write("a.xml", "<r>1</r>");
    Write("golden/a.xml", "<r>2</r>");
    // A file against a directory is a comparison of two documents, so neither the header line nor
    // the summary of a tree run appears. The file is looked up by its last name: golden/b.xml
    // against "." becomes ./b.xml.
    const ProcessResult forward = Tool({"-r", "a.xml", "golden/"});
    EXPECT_EQ(forward.exitCode, 1);
    EXPECT_EQ(forward.out, "Files are different:\na.xml(1,4) : \"1\"\ngolden/a.xml(1,4) : \"2\"\n");
    const ProcessResult backward = Tool({"-r", "golden", "a.xml"});
    EXPECT_EQ(backward.out, "Files are different:\ngolden/a.xml(1,4) : \"2\"\na.xml(1,4) : \"1\"\n");
    Write("golden/b.xml", "<r/>");
    const ProcessResult missing = Tool({"-r", "golden/b.xml", "."});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err, "qelxmldiff: ./b.xml: No such file or directory\n");
    // Two files under -r are two documents.
    EXPECT_EQ(Tool({"-r", "a.xml", "a.xml"}).exitCode, 0);
    // Standard input has no file name to look up in the directory.
    const ProcessResult dash = Tool({"-r", "-", "golden"});
    EXPECT_EQ(dash.exitCode, 2);
    EXPECT_EQ(dash.err, "qelxmldiff: cannot compare '-' to a directory\n");
}

TEST_F(QelXmlDiffDirectories, BadArgumentsAreUsageErrors)
{
    // Valid trees are in place, so the arguments are the only reason for these runs to fail.
    Write("a/x.xml", "<x/>");
    Write("b/x.xml", "<x/>");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"-r", "-j", "0", "a", "b"}, "invalid argument '0' for '-j' (a count of pairs from 1 to 1024)"},
        {{"-r", "-jx", "a", "b"}, "invalid argument 'x' for '-j' (a count of pairs from 1 to 1024)"},
        {{"-r", "--jobs"}, "option '--jobs' requires an argument"},
        {{"-r", "--format=yaml", "a", "b"},
         "invalid argument 'yaml' for '--format' (valid: text, json, junit, github, html, patch)"},
    };
    for (const auto& usage : cases)
    {
        const ProcessResult result = Tool(usage.first);
        EXPECT_EQ(result.exitCode, 2);
        // Only the first line of standard error is compared; text after it is free to change.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "qelxmldiff: " + usage.second);
    }
    const ProcessResult junit = Tool({"--format=junit", "a/x.xml", "b/x.xml"});
    EXPECT_EQ(junit.exitCode, 2);
    EXPECT_EQ(junit.err, "qelxmldiff: --format=junit needs -r and two directories\n");
}

} // namespace
