// qelxmlmerge run as a process: operands and options, exit statuses, what it writes and when, and
// git's merge driver in a real repository.
#include "support/ProcessRunner.h"
#include "support/TemporaryFiles.h"
#include "support/TextOfFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

// Starts the merge tool as a child process on small XML documents and compares exit status, both
// output streams and the files left on disk with exact expectations. One fixture fills a scratch
// directory before each test and runs the tool inside it, so messages carry short relative names.
// The other, built only when a git path is defined, creates a repository, names the tool as merge
// driver on each git command line and lets git start it. There a base commit must exist before two
// branches diverge from it, or git would have nothing to merge through the driver.
const std::string kBase = "<list>\n  <item id=\"a\">1</item>\n</list>\n";
// Ours turns the text of item a from 1 into 2 and theirs turns it into 3, so merging these two
// over the base must conflict.
const std::string kOurs = "<list>\n  <item id=\"a\">2</item>\n</list>\n";
const std::string kTheirs = "<list>\n  <item id=\"a\">3</item>\n</list>\n";
// Leaves item a at the base's 1 and adds item b, so it merges with ours without conflict.
const std::string kTheirsAdds = "<list>\n  <item id=\"a\">1</item>\n  <item id=\"b\">1</item>\n</list>\n";

class MergeTool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps GoogleTest from running the test body, so no test works
        // without a directory.
        ASSERT_FALSE(_Scratch.Path().empty());
        Write("base.xml", kBase);
        Write("ours.xml", kOurs);
        Write("theirs.xml", kTheirs);
        Write("adds.xml", kTheirsAdds);
        // The item element is never closed, which makes this the input that cannot be parsed.
        Write("broken.xml", "<list><item></list>");
    }
    void Write(const std::string& name, const std::string& content)
    {
        // ASSERT_TRUE returns from this helper only. The test is marked failed, but the caller
        // carries on with its next statement.
        ASSERT_TRUE(_Scratch.Write(name, content)) << "cannot write " << name;
    }
    std::string Read(const std::string& name) const { return ReadFile(_Scratch.PathOf(name)); }
    ProcessResult Tool(const std::vector<std::string>& arguments, const std::string& input = std::string())
    {
        ProcessSpec spec;
        spec.program = QELXMLMERGE_PATH;
        spec.arguments = arguments;
        spec.input = input;
        // Operands are resolved against the scratch directory, which is why the expected messages
        // can say 'ours.xml' without a path that changes from run to run.
        spec.workingDirectory = _Scratch.Path();
        return RunProcess(spec);
    }

    ScratchDirectory _Scratch{"qelxmlmerge-test"};
};

TEST_F(MergeTool, UsageErrorsExitTwoAndSayWhat)
{
    // Each row holds a complete command line and the first line it must print on standard error.
    // No x.xml or p.xml is ever written, yet the messages complain about the arguments and not
    // about absent files.
    const struct
    {
        std::vector<std::string> arguments;
        std::string firstLine;
    } cases[] = {
        {{"base.xml", "ours.xml"}, "qelxmlmerge: missing operand after 'ours.xml'"},
        {{"base.xml", "ours.xml", "theirs.xml", "x.xml"}, "qelxmlmerge: extra operand 'x.xml'"},
        {{"--git", "base.xml", "ours.xml", "theirs.xml", "7"}, "qelxmlmerge: missing operand after '7'"},
        {{"--git", "base.xml", "ours.xml", "theirs.xml", "seven", "p.xml"},
         "qelxmlmerge: invalid argument 'seven' for '--git SIZE' (a marker size from 1 to 1000)"},
        {{"--git", "-o", "out.xml", "base.xml", "ours.xml", "theirs.xml", "7", "p.xml"},
         "qelxmlmerge: -o does not go with --git, which writes over OURS"},
        {{"--marker-size=0", "base.xml", "ours.xml", "theirs.xml"},
         "qelxmlmerge: invalid argument '0' for '--marker-size' (a marker size from 1 to 1000)"},
        {{"--conflict=diff3", "base.xml", "ours.xml", "theirs.xml"},
         "qelxmlmerge: invalid argument 'diff3' for '--conflict' (git or xml)"},
        {{"--all", "base.xml", "ours.xml", "theirs.xml"}, "qelxmlmerge: '--all' or '--max' does not apply to a merge"},
        {{"-r", "base.xml", "ours.xml", "theirs.xml"}, "qelxmlmerge: '--recursive' does not apply to a merge"},
        {{"--placeholders", "base.xml", "ours.xml", "theirs.xml"},
         "qelxmlmerge: '--placeholders' does not apply to a merge"},
        {{"--bogus", "base.xml", "ours.xml", "theirs.xml"}, "qelxmlmerge: unrecognized option '--bogus'"},
        {{"-", "ours.xml", "-"}, "qelxmlmerge: standard input can be one operand only"},
    };
    for (const auto& usage : cases)
    {
        const ProcessResult result = Tool(usage.arguments);
        EXPECT_EQ(result.exitCode, 2) << usage.arguments[0];
        EXPECT_EQ(result.out, "");
        if (!usage.firstLine.empty())
        {
            // Cuts at the first line break. Without one, find returns npos and substr keeps the
            // whole text, so a message of a single line still compares.
            EXPECT_EQ(result.err.substr(0, result.err.find('\n')), usage.firstLine);
        }
        // The hint is searched for anywhere in the text, since only the first line is fixed by the
        // table.
        EXPECT_NE(result.err.find("Try 'qelxmlmerge --help'"), std::string::npos) << result.err;
    }
}

TEST_F(MergeTool, ExitStatusTellsCleanConflictAndTrouble)
{
    // Ours changes a from 1 to 2 and the other side adds b. The changes touch different nodes, so
    // both appear in the result and the status is 0.
    const ProcessResult clean = Tool({"base.xml", "ours.xml", "adds.xml"});
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_EQ(clean.out, "<list>\n  <item id=\"a\">2</item>\n  <item id=\"b\">1</item>\n</list>\n");
    EXPECT_EQ(clean.err, "");

    // Theirs from standard input.
    const ProcessResult conflict = Tool({"--marker-size=4", "base.xml", "ours.xml", "-"}, kTheirs);
    EXPECT_EQ(conflict.exitCode, 1);
    // With a marker size of 4 each marker is four characters long and stands at the start of its
    // own line, while the items between them keep their indentation.
    EXPECT_EQ(conflict.out, "<list>\n"
                            "<<<< ours\n"
                            "  <item id=\"a\">2</item>\n"
                            "====\n"
                            "  <item id=\"a\">3</item>\n"
                            ">>>> theirs\n"
                            "</list>\n");
    // The conflict is reported under the name of the ours operand, even though theirs came from
    // standard input.
    EXPECT_EQ(conflict.err, "qelxmlmerge: ours.xml: conflict at /list[1]/item[1]: both changed the text\n");

    const ProcessResult trouble = Tool({"base.xml", "ours.xml", "broken.xml"});
    EXPECT_EQ(trouble.exitCode, 2);
    EXPECT_EQ(trouble.out, "");
    // Column 15 is the name in the closing tag: <list> and <item> take 6 characters each, </list>
    // starts at column 13, and its name follows two characters later.
    EXPECT_EQ(trouble.err, "qelxmlmerge: broken.xml:1:15: mismatched tag\n");
}

TEST_F(MergeTool, OutputIsWrittenWholeOnMergeAndConflictAndNeverOnTrouble)
{
    // Known old content shows whether a run touched the file: it must survive the failed run and
    // be gone after the conflicting one.
    Write("out.xml", "old");
    EXPECT_EQ(Tool({"base.xml", "ours.xml", "broken.xml", "-o", "out.xml"}).exitCode, 2);
    EXPECT_EQ(Read("out.xml"), "old");
    EXPECT_EQ(Tool({"-o", "out.xml", "--conflict=xml", "base.xml", "ours.xml", "theirs.xml"}).exitCode, 1);
    // This conflict style marks the sides with processing instructions, so the expected file is
    // still well-formed XML, unlike one with git's line markers.
    EXPECT_EQ(Read("out.xml"), "<list>\n  <?qelxmlmerge ours?><item id=\"a\">2</item><?qelxmlmerge =======?><item "
                               "id=\"a\">3</item><?qelxmlmerge theirs?>\n</list>\n");
    // The file now holds the conflict from the run before. The clean merge must replace all of it,
    // so nothing of the markers may remain.
    EXPECT_EQ(Tool({"--output=out.xml", "base.xml", "ours.xml", "adds.xml"}).exitCode, 0);
    EXPECT_EQ(Read("out.xml"), "<list>\n  <item id=\"a\">2</item>\n  <item id=\"b\">1</item>\n</list>\n");
    // No temporary file is left beside the output.
    EXPECT_EQ(_Scratch.Entries(),
              (std::set<std::string>{"adds.xml", "base.xml", "broken.xml", "ours.xml", "out.xml", "theirs.xml"}));
    // A directory that cannot take the file is trouble.
    EXPECT_EQ(Tool({"-o", "missing/out.xml", "base.xml", "ours.xml", "adds.xml"}).exitCode, 2);
}

TEST_F(MergeTool, GitDriverModeWritesOverOursWithGitsMarkerSizeUnlessInTrouble)
{
    // The operands follow the order base, ours, theirs, marker size, path. The last one only names
    // the document in messages: no src/list.xml exists in the scratch directory.
    const ProcessResult conflict = Tool({"--git", "base.xml", "ours.xml", "theirs.xml", "9", "src/list.xml"});
    EXPECT_EQ(conflict.exitCode, 1);
    EXPECT_EQ(conflict.out, "");
    EXPECT_EQ(conflict.err, "qelxmlmerge: src/list.xml: conflict at /list[1]/item[1]: both changed the text\n");
    // The line breaks on both sides of the searched text pin the marker to exactly nine
    // characters, the size passed above.
    EXPECT_NE(Read("ours.xml").find("\n<<<<<<<<< ours\n"), std::string::npos) << Read("ours.xml");

    // The conflicting run has overwritten ours.xml with markers, so it is restored before the
    // failing run. Otherwise the last check could not show that trouble leaves it alone.
    Write("ours.xml", kOurs);
    EXPECT_EQ(Tool({"--git", "base.xml", "ours.xml", "broken.xml", "7", "src/list.xml"}).exitCode, 2);
    EXPECT_EQ(Read("ours.xml"), kOurs);
}

#ifdef QEL_GIT_PATH
// A POM whose branches each add a dependency, and then both change one version: git merges through
// the driver the first time and stops on the conflict the second.
class GitMergeDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(_Repository.Path().empty());
        // The first branch is named explicitly because MergeBranches checks out main by name,
        // whatever default git is configured with.
        ASSERT_EQ(Git({"init", "-q", "-b", "main", "."}).exitCode, 0);
        // The attribute value xml selects the merge.xml.driver setting that Git passes. Without
        // this line git would merge the POM with its own text merge.
        ASSERT_TRUE(_Repository.Write(".gitattributes", "pom.xml merge=xml\n"));
        ASSERT_TRUE(_Repository.Write("pom.xml", Pom({"guava:31.1-jre"})));
        Commit("base");
    }
    ProcessResult Git(const std::vector<std::string>& arguments)
    {
        ProcessSpec spec;
        spec.program = QEL_GIT_PATH;
        // Identity and driver travel with each command, so nothing is stored in the repository's
        // configuration. Git runs the driver line through a shell, hence the quotes around the
        // path, and fills in %O with the base, %A with ours, %B with theirs, %L with the marker
        // size and %P with the path.
        spec.arguments = {
            "-c",
            "user.name=Test",
            "-c",
            "user.email=test@example.org",
            "-c",
            "merge.xml.driver='" QELXMLMERGE_PATH "' --git -w --unordered=dependencies=artifactId %O %A %B %L %P"};
        // Git takes -c only ahead of the subcommand, so the caller's arguments must come last.
        spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
        spec.workingDirectory = _Repository.Path();
        // Keeps the machine's system-wide settings out and makes git look for .gitconfig in the
        // repository, where none is written.
        spec.environment = {{"HOME", _Repository.Path()}, {"GIT_CONFIG_NOSYSTEM", "1"}};
        return RunProcess(spec);
    }
    void Commit(const std::string& message)
    {
        Git({"add", "-A"});
        // Git refuses a commit with nothing staged, so each call needs a real change to the files
        // beforehand.
        ASSERT_EQ(Git({"commit", "-q", "-m", message}).exitCode, 0);
    }
    // Dependencies written artifact:version.
    static std::string Pom(const std::vector<std::string>& dependencies)
    {
        std::string pom = "<project>\n  <dependencies>\n";
        for (const std::string& dependency : dependencies)
        {
            // Each entry needs a colon: "junit:5.10.1" gives the artifactId junit and the version
            // 5.10.1. Without one, npos + 1 wraps to 0 and the whole entry would land in both
            // elements.
            const std::size_t colon = dependency.find(':');
            pom += "    <dependency>\n      <artifactId>" + dependency.substr(0, colon) +
                   "</artifactId>\n      <version>" + dependency.substr(colon + 1) + "</version>\n    </dependency>\n";
        }
        return pom + "  </dependencies>\n</project>\n";
    }
    // Branch other changes the POM one way and main another; then main merges other.
    ProcessResult MergeBranches(const std::vector<std::string>& other, const std::vector<std::string>& main)
    {
        // The new branch starts at the base commit. Returning to main below brings the base POM
        // back, so each side has one commit of its own and git can neither fast-forward nor skip
        // the driver.
        Git({"checkout", "-q", "-b", "other"});
        // EXPECT is used here because the ASSERT macros return without a value and cannot stand in
        // a function that returns a result.
        EXPECT_TRUE(_Repository.Write("pom.xml", Pom(other)));
        Commit("other");
        Git({"checkout", "-q", "main"});
        EXPECT_TRUE(_Repository.Write("pom.xml", Pom(main)));
        Commit("main");
        // Main is checked out, so its POM is ours and the other branch's is theirs. The --no-edit
        // option keeps git from opening an editor for the commit message.
        return Git({"merge", "-q", "--no-edit", "other"});
    }
    std::string Read(const std::string& name) const { return ReadFile(_Repository.PathOf(name)); }

    ScratchDirectory _Repository{"qelxmlmerge-git"};
};

TEST_F(GitMergeDriver, BothBranchesAddingADependencyMergeCleanly)
{
    const ProcessResult merged = MergeBranches({"guava:31.1-jre", "junit:5.10.1"}, {"guava:31.1-jre", "slf4j:2.0.9"});
    EXPECT_EQ(merged.exitCode, 0) << merged.out << merged.err;
    // The dependency added by main comes first and the merged branch's follows it.
    EXPECT_EQ(Read("pom.xml"), Pom({"guava:31.1-jre", "slf4j:2.0.9", "junit:5.10.1"}));
    // Empty output means that the merge was committed and that no untracked file was left in the
    // work tree.
    EXPECT_EQ(Git({"status", "--porcelain"}).out, "");
}

TEST_F(GitMergeDriver, BothBranchesChangingOneVersionConflict)
{
    const ProcessResult merged = MergeBranches({"guava:33.0.0-jre"}, {"guava:32.1.3-jre"});
    EXPECT_EQ(merged.exitCode, 1) << merged.out << merged.err;
    // The path names the dependency by artifactId because the driver line makes that the key. The
    // text is searched for, not compared whole, as git may print lines of its own.
    EXPECT_NE(merged.err.find("qelxmlmerge: pom.xml: conflict at "
                              "/project[1]/dependencies[1]/dependency[artifactId='guava']/version[1]: "
                              "both changed the text"),
              std::string::npos)
        << merged.err;
    // Only the version line is enclosed by markers, while the artifactId that both sides share
    // stays outside. The seven characters come from git through %L.
    EXPECT_EQ(Read("pom.xml"), "<project>\n  <dependencies>\n    <dependency>\n      <artifactId>guava</artifactId>\n"
                               "<<<<<<< ours\n      <version>32.1.3-jre</version>\n=======\n"
                               "      <version>33.0.0-jre</version>\n>>>>>>> theirs\n"
                               "    </dependency>\n  </dependencies>\n</project>\n");
    // UU is git's code for a path both sides modified and that is still unmerged, so the driver's
    // status 1 was taken as a conflict.
    EXPECT_EQ(Git({"status", "--porcelain"}).out, "UU pom.xml\n");
}
#endif

} // namespace
