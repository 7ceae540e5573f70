// qelxmldiff as git's external diff: a real repository, git diff driving the tool through a diff driver.
#include "support/ProcessRunner.h"
#include "support/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class GitDiff : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(_Repository.Path().empty());
        Git({"init", "-q", "."});
        ASSERT_TRUE(_Repository.Write(".gitattributes", "*.xml diff=xml\n"));
    }

    ProcessResult Git(const std::vector<std::string>& arguments)
    {
        ProcessSpec spec;
        spec.program = QEL_GIT_PATH;
        spec.arguments = {"-c", "user.name=Test",
                          "-c", "user.email=test@example.org",
                          "-c", "diff.xml.command='" QELXMLDIFF_PATH "' " + _Command};
        spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
        spec.workingDirectory = _Repository.Path();
        spec.environment = {{"HOME", _Repository.Path()}, {"GIT_CONFIG_NOSYSTEM", "1"}, {"TMPDIR", _Repository.Path()}};
        return RunProcess(spec);
    }

    void Commit()
    {
        Git({"add", "-A"});
        EXPECT_EQ(Git({"commit", "-q", "-m", "versions"}).exitCode, 0);
    }

    // Text long enough for git to see a renamed file that changed a little as a rename.
    static std::string Catalogue(const std::string& price)
    {
        std::string catalogue = "<catalogue>\n";
        for (int item = 1; item <= 20; ++item)
            catalogue += "  <item sku=\"" + std::to_string(item) + "\">a long enough description</item>\n";
        return catalogue + "  <price>" + price + "</price>\n</catalogue>\n";
    }

    ScratchDirectory _Repository{"qel-git"};
    std::string _Command = "--all";
};

// Modified, added, deleted and renamed files: each named by its path in the repository, git goes on
// past every one of them, and an equivalent file shows nothing.
TEST_F(GitDiff, ReportsEachKindOfChangeUnderRepositoryNames)
{
    ASSERT_TRUE(_Repository.Write("modified.xml", "<order>\n  <item>1</item>\n</order>\n"));
    ASSERT_TRUE(_Repository.Write("deleted.xml", "<gone/>"));
    ASSERT_TRUE(_Repository.Write("equivalent.xml", "<a x='1' y='2'/>"));
    ASSERT_TRUE(_Repository.Write("old-name.xml", Catalogue("3")));
    Commit();
    ASSERT_TRUE(_Repository.Write("modified.xml", "<order>\n  <item>2</item>\n</order>\n"));
    ASSERT_TRUE(_Repository.Write("equivalent.xml", "<a y=\"2\" x=\"1\"></a>"));
    ASSERT_TRUE(_Repository.Write("added.xml", "<new/>"));
    Git({"rm", "-q", "deleted.xml", "old-name.xml"});
    ASSERT_TRUE(_Repository.Write("new-name.xml", Catalogue("4")));
    Git({"add", "-A"});

    const ProcessResult result = Git({"diff", "-M", "--cached"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "new file b/added.xml\n"
                          "deleted file a/deleted.xml\n"
                          "a/modified.xml:2:9: b/modified.xml:2:9: /order[1]/item[1]/text()[1]: text: \"1\" | "
                          "\"2\"\n"
                          "1 difference\n"
                          "a/old-name.xml:22:10: b/new-name.xml:22:10: /catalogue[1]/price[1]/text()[1]: text: "
                          "\"3\" | \"4\"\n"
                          "1 difference\n");
    EXPECT_EQ(result.err, "");

    Commit();
    const ProcessResult log = Git({"log", "-p", "--ext-diff", "--format=%s", "-1"});
    EXPECT_EQ(log.exitCode, 0) << log.err;
    EXPECT_NE(log.out.find("new file b/added.xml\n"), std::string::npos) << log.out;
}

// The classic report names the versions too, and a version that cannot be parsed stops git, named;
// the one version of a new or a deleted file is not parsed, so a broken one is still reported.
TEST_F(GitDiff, ClassicReportAndBrokenVersions)
{
    _Command = "-a";
    ASSERT_TRUE(_Repository.Write("order.xml", "<order/>"));
    Commit();
    ASSERT_TRUE(_Repository.Write("order.xml", "<order><item/></order>"));
    const ProcessResult classic = Git({"diff"});
    EXPECT_EQ(classic.exitCode, 0) << classic.err;
    EXPECT_EQ(classic.out, "Files are different:\n"
                           "a/order.xml(1,9) : </order>\n"
                           "b/order.xml(1,8) : <item>\n");

    ASSERT_TRUE(_Repository.Write("order.xml", "<order>"));
    const ProcessResult broken = Git({"diff", "HEAD", "--", "order.xml"});
    EXPECT_NE(broken.exitCode, 0);
    EXPECT_NE(broken.err.find("qelxmldiff: b/order.xml:1:8: no element found\n"), std::string::npos) << broken.err;

    // Unlike each other, or git would take the two for a rename.
    ASSERT_TRUE(_Repository.Write("deleted.xml", "<broken"));
    Commit();
    Git({"rm", "-q", "deleted.xml"});
    ASSERT_TRUE(_Repository.Write("added.xml", "<unlike"));
    Git({"add", "added.xml"});
    const ProcessResult oneSided = Git({"diff", "--cached"});
    EXPECT_EQ(oneSided.exitCode, 0) << oneSided.err;
    EXPECT_EQ(oneSided.out, "new file b/added.xml\ndeleted file a/deleted.xml\n");
    EXPECT_EQ(oneSided.err, "");
}

// Git runs the tool once per file into one stream, where pages back to back would make no page.
TEST_F(GitDiff, PagesAreRefusedBeforeAnyIsWritten)
{
    _Command = "--format=html";
    ASSERT_TRUE(_Repository.Write("first.xml", "<a>1</a>"));
    ASSERT_TRUE(_Repository.Write("second.xml", "<b>1</b>"));
    Commit();
    ASSERT_TRUE(_Repository.Write("first.xml", "<a>2</a>"));
    ASSERT_TRUE(_Repository.Write("second.xml", "<b>2</b>"));
    const ProcessResult result = Git({"diff"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("qelxmldiff: --format=html makes a page of two files, not of git's versions\n"),
              std::string::npos)
        << result.err;
}

// Seven operands that are not git's are still too many; git's with a missing side in each format.
TEST(GitOperands, OnlyGitsShapeIsTakenAndAMissingSideIsOneEntry)
{
    ProcessSpec spec;
    spec.program = QELXMLDIFF_PATH;
    spec.arguments = {"a.xml", "b.xml", "c.xml", "100644", "d.xml", "e.xml", "100644"};
    const ProcessResult result = RunProcess(spec);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "qelxmldiff: extra operand 'c.xml'");

    spec.arguments = {"--format=json", "p.xml", "/dev/null", ".", ".", "/dev/null", ".", "."};
    const ProcessResult neither = RunProcess(spec);
    EXPECT_EQ(neither.exitCode, 0);
    EXPECT_EQ(neither.out, "");

    // A new or deleted file in the other formats: a JSON line, a workflow command.
    const TemporaryFile added("git-added.xml", "<new/>");
    spec.arguments = {"--format=json", "new.xml", "/dev/null", ".", ".", added.Path(), "e69de29", "100644"};
    EXPECT_EQ(RunProcess(spec).out,
              "{\"first\":\"a/new.xml\",\"second\":\"b/new.xml\",\"verdict\":\"only-in-second\"}\n");
    spec.arguments = {"--format=github", "old.xml", added.Path(), "e69de29", "100644", "/dev/null", ".", "."};
    EXPECT_EQ(RunProcess(spec).out, "::error file=a/old.xml,title=only-in-first::deleted file a/old.xml\n");
}

} // namespace
