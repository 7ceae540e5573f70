// qelxmldiff --format=html end to end: the page on standard output or in a file, standard input
// quoted from its spool, and under -r the index and the pages in a directory.
#include "support/PageTree.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFiles.h"
#include "support/TextOfFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace
{

// Checks the HTML output by parsing the generated pages and asking for elements, classes and
// attributes, so that layout can change without breaking the tests. RunTool starts the tool with
// arguments and optional standard input, Parsed turns a page into a tree of elements, and
// WithClass picks elements out of it. A single comparison yields one page, while a tree run yields
// an index that links to a page for a differing pair. The pointers that the searches return belong
// to the parsed tree, so the tree must be kept while they are used.
ProcessResult RunTool(const std::vector<std::string>& arguments, const std::string& input = std::string())
{
    ProcessSpec spec;
    spec.program = QELXMLDIFF_PATH;
    spec.arguments = arguments;
    spec.input = input;
    return RunProcess(spec);
}

// A function that returns a value cannot use the ASSERT macros, so a page that does not parse is
// recorded as a failure and null is returned. Callers assert on the result before they dereference
// it.
std::unique_ptr<PageElement> Parsed(const std::string& page)
{
    std::string problem;
    std::unique_ptr<PageElement> root = ReadPage(page, problem);
    EXPECT_NE(root, nullptr) << problem;
    return root;
}

// Matches the element name and the class together, so a class shared by different elements does
// not inflate the counts.
std::vector<const PageElement*> WithClass(const PageElement& root, const std::string& name,
                                          const std::string& className)
{
    return root.FindAll([&](const PageElement& e) { return e.name == name && e.HasClass(className); });
}

TEST(QelXmlDiffHtml, ThePageListsEveryDifferenceOnStandardOutputOrInTheOutputFile)
{
    const std::string first = QEL_EXAMPLES_DIR "/order-v1.xml";
    const std::string second = QEL_EXAMPLES_DIR "/order-v2.xml";
    const ProcessResult shown = RunTool({"--format=html", "-a", first, second});
    EXPECT_EQ(shown.exitCode, 1) << shown.err;
    EXPECT_EQ(shown.err, "");
    const auto root = Parsed(shown.out);
    ASSERT_NE(root, nullptr);
    const auto rows = WithClass(*root, "tr", "difference");
    // Fatal, because the next lines index the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->Attribute("data-kind"), "attribute-value");
    EXPECT_EQ(rows[0]->Attribute("data-first-path"), "/ord:order[1]/ord:items[1]/ord:item[2]/@quantity");
    // The page names the options in effect one by one, although the run was given only -a.
    EXPECT_NE(root->text.find("Options: -w -p -c -n -d"), std::string::npos);

    ScratchDirectory scratch("qelxmldiff-html");
    const std::string page = scratch.PathOf("page.html");
    const ProcessResult written = RunTool({"--format=html", "-a", "-o", page, first, second});
    EXPECT_EQ(written.exitCode, 1) << written.err;
    EXPECT_EQ(written.out, "");
    // The two runs must agree byte for byte, so the page may not contain a time or the name of its
    // output file.
    EXPECT_EQ(ReadFile(page), shown.out);

    // The directory "none" does not exist, so the output file cannot be created.
    const ProcessResult unwritable = RunTool({"--format=html", "-o", scratch.PathOf("none/page.html"), first, second});
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

TEST(QelXmlDiffHtml, StandardInputIsQuotedFromWhatTheToolKept)
{
    TemporaryFile second("second.xml", "<r>\n  <a>2</a>\n</r>\n");
    const ProcessResult result = RunTool({"--format=html", "-", second.Path()}, "<r>\n  <a>1</a>\n</r>\n");
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const auto root = Parsed(result.out);
    ASSERT_NE(root, nullptr);
    const auto sides = WithClass(*root, "section", "side");
    ASSERT_EQ(sides.size(), 2u);
    // The first section belongs to the first argument, which is standard input here.
    EXPECT_NE(sides[0]->text.find("<a>1</a>"), std::string::npos) << sides[0]->text;
    EXPECT_NE(sides[1]->text.find("<a>2</a>"), std::string::npos) << sides[1]->text;
}

TEST(QelXmlDiffHtml, TreesMakeAnIndexAndOnePagePerDifferingPair)
{
    ScratchDirectory scratch("qelxmldiff-html-r");
    // Trees: an equal pair, a differing pair in a subdirectory, a broken pair, a file on one side.
    const std::string a = scratch.PathOf("ta"), b = scratch.PathOf("tb");
    // The directories are made first, the subdirectories included, before files are written into
    // them.
    ASSERT_EQ(system(("mkdir -p '" + a + "/sub' '" + b + "/sub'").c_str()), 0);
    ASSERT_TRUE(scratch.Write("ta/equal.xml", "<r/>") && scratch.Write("tb/equal.xml", "<r></r>"));
    // The space and the ampersand test three spellings of one name: escaped in the page,
    // percent-encoded in the link, and unchanged on disk.
    ASSERT_TRUE(scratch.Write("ta/sub/x y&.xml", "<r>1</r>") && scratch.Write("tb/sub/x y&.xml", "<r>2</r>"));
    ASSERT_TRUE(scratch.Write("ta/broken.xml", "<r>") && scratch.Write("tb/broken.xml", "<r/>"));
    ASSERT_TRUE(scratch.Write("ta/only.xml", "<r/>"));
    const std::string out = scratch.PathOf("report");

    // A tree run makes several files, so standard output cannot hold it and a directory is
    // required.
    const ProcessResult missing = RunTool({"-r", "--format=html", a, b});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("needs -o DIR"), std::string::npos) << missing.err;

    const ProcessResult result = RunTool({"-r", "--format=html", "-o", out, a, b});
    // The broken pair makes the status 2, yet the index and the page of the differing pair are
    // still written.
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("broken.xml"), std::string::npos);
    const auto index = Parsed(ReadFile(out + "/index.html"));
    ASSERT_NE(index, nullptr);
    std::map<std::string, const PageElement*> rows;
    for (const PageElement* row : WithClass(*index, "tr", "pair"))
        rows[row->Attribute("data-path")] = row;
    // Four pairs: equal, broken, only and the one in the subdirectory. Asserted before the
    // lookups, as at() throws for a path that is absent.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.at("equal.xml")->Attribute("data-verdict"), "equivalent");
    EXPECT_EQ(rows.at("broken.xml")->Attribute("data-verdict"), "failed");
    EXPECT_EQ(rows.at("only.xml")->Attribute("data-verdict"), "only-in-first");
    const PageElement* differing = rows.at("sub/x y&.xml");
    EXPECT_EQ(differing->Attribute("data-verdict"), "different");
    const auto links = differing->FindAll([](const PageElement& e) { return e.name == "a"; });
    ASSERT_EQ(links.size(), 1u);
    // The link encodes the space as %20 and the ampersand as %26 and keeps the slash, while the
    // file read below has the plain name.
    EXPECT_EQ(links[0]->Attribute("href"), "pages/sub/x%20y%26.xml.html");
    const auto page = Parsed(ReadFile(out + "/pages/sub/x y&.xml.html"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(WithClass(*page, "tr", "difference").size(), 1u);
    // Only the differing pair has a page.
    EXPECT_EQ(index->FindAll([](const PageElement& e) { return e.name == "a"; }).size(), 1u);

    // Under -q the index stands alone: no page, and no link to one.
    const std::string quiet = scratch.PathOf("quiet");
    // Still 2, because the broken pair fails under -q as well.
    EXPECT_EQ(RunTool({"-r", "-q", "--format=html", "-o", quiet, a, b}).exitCode, 2);
    const auto quietIndex = Parsed(ReadFile(quiet + "/index.html"));
    ASSERT_NE(quietIndex, nullptr);
    EXPECT_EQ(WithClass(*quietIndex, "tr", "pair").size(), 4u);
    EXPECT_TRUE(quietIndex->FindAll([](const PageElement& e) { return e.name == "a"; }).empty());
    // The command test -e exits with a nonzero status when the path does not exist.
    EXPECT_NE(system(("test -e '" + quiet + "/pages'").c_str()), 0);
}

TEST(QelXmlDiffHtml, PagesMadeOnManyThreadsAreThoseOfOneThread)
{
    ScratchDirectory scratch("qelxmldiff-html-j");
    ASSERT_EQ(system(("mkdir -p '" + scratch.PathOf("a") + "' '" + scratch.PathOf("b") + "'").c_str()), 0);
    for (int pair = 0; pair < 24; ++pair)
    {
        const std::string name = "p" + std::to_string(pair) + ".xml";
        // Each pair has its own values, n against n + 1, so no two pages are alike and a page
        // written under the wrong name would show.
        ASSERT_TRUE(scratch.Write("a/" + name, "<r>\n  <v>" + std::to_string(pair) + "</v>\n</r>\n"));
        ASSERT_TRUE(scratch.Write("b/" + name, "<r>\n  <v>" + std::to_string(pair + 1) + "</v>\n</r>\n"));
    }
    for (const char* jobs : {"1", "8"})
    {
        // The same input trees go to two output directories, out1 and out8, so only the number of
        // jobs differs between the runs.
        const ProcessResult result =
            RunTool({"-r", "--format=html", "-j", jobs, "-o", scratch.PathOf(std::string("out") + jobs),
                     scratch.PathOf("a"), scratch.PathOf("b")});
        ASSERT_EQ(result.exitCode, 1) << result.err;
    }
    EXPECT_EQ(ReadFile(scratch.PathOf("out1/index.html")), ReadFile(scratch.PathOf("out8/index.html")));
    for (int pair = 0; pair < 24; ++pair)
    {
        const std::string page = "/pages/p" + std::to_string(pair) + ".xml.html";
        const std::string one = ReadFile(scratch.PathOf("out1") + page);
        // Two empty results would compare equal, so the page of the single-job run must have
        // content.
        EXPECT_FALSE(one.empty()) << page;
        EXPECT_EQ(one, ReadFile(scratch.PathOf("out8") + page)) << page;
    }
}

} // namespace
