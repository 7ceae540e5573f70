// --format=github: workflow commands that GitHub reads back as annotations at each difference.
#include "support/ProcessRunner.h"
#include "support/TemporaryFiles.h"

#include <QelXmlTools/Compare.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{

// One workflow command as GitHub reads it: its properties unescaped, and its message.
struct Annotation
{
    // The file, line and column are empty when a command leaves them out, because a group that
    // took no part in the match converts to an empty string. The numbers stay text and are
    // compared as text.
    std::string file;
    std::string line;
    std::string column;
    std::string title;
    std::string message;
};

// Reads once from left to right and never looks again at what it has written, so an escaped
// percent sign cannot start a second escape: "%250A" gives '%' from its first three characters,
// then copies "0A", and no line break appears. A '%' that starts none of the codes is copied as it
// stands.
std::string Unescape(const std::string& text)
{
    static const std::vector<std::pair<std::string, char>> escapes = {
        {"%0D", '\r'}, {"%0A", '\n'}, {"%3A", ':'}, {"%2C", ','}, {"%25", '%'}};
    std::string out;
    for (std::size_t at = 0; at < text.size();)
    {
        bool escaped = false;
        // Near the end of the text, compare() takes only the characters that are left, so a
        // cut-off code such as "%0" matches nothing and is copied.
        for (const auto& [code, character] : escapes)
            if (text.compare(at, code.size(), code) == 0)
            {
                out += character;
                at += code.size();
                escaped = true;
                break;
            }
        if (!escaped)
            out += text[at++];
    }
    return out;
}

// The commands of output, one per line; a line that is not a well-formed command fails the test.
std::vector<Annotation> ParseCommands(const std::string& output)
{
    // A property's value may hold no bare ',' or ':', so a file name whose comma or colon was not
    // escaped fails the match. Line and column come together or not at all, and the message runs
    // to the end of the line.
    static const std::regex command("::error (?:file=([^,:]*),)?(?:line=([0-9]+),col=([0-9]+),)?title=([^,:]*)::(.*)");
    std::vector<Annotation> annotations;
    std::size_t start = 0;
    // Only text that ends in a line break is taken as a line; a last piece without one is not
    // read.
    for (std::size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start))
    {
        const std::string line = output.substr(start, end - start);
        start = end + 1;
        std::smatch match;
        // Only lines that start with "::" are held to the pattern; others are passed over without
        // failing.
        if (line.rfind("::", 0) != 0)
            continue;
        // An ASSERT would not compile in a function that returns a value, so a failed match is
        // reported here and leaves match empty, which keeps it out of the list below.
        EXPECT_TRUE(std::regex_match(line, match, command)) << line;
        if (!match.empty())
            annotations.push_back({Unescape(match[1]), match[2], match[3], Unescape(match[4]), Unescape(match[5])});
    }
    return annotations;
}

ProcessResult Tool(const std::vector<std::string>& arguments, const std::string& directory)
{
    ProcessSpec spec;
    spec.program = QELXMLDIFF_PATH;
    spec.arguments = arguments;
    spec.workingDirectory = directory;
    return RunProcess(spec);
}

// File names with the characters a property must escape, values with those a message must: each
// command read back gives the difference's kind, the first document's place and both nodes.
TEST(GithubFormat, EachDifferenceReadsBackAtTheFirstDocumentsPlace)
{
    const ScratchDirectory directory("qel-github");
    // The comma, colon and percent sign test the escapes of a property. The line break in the
    // second name tests the message, where that name appears.
    const std::string first = "old, v1: 100%.xml";
    const std::string second = "new\nname.xml";
    ASSERT_TRUE(directory.Write(first, "<order id='7' note='50%'>\n  <item sku='1'>2</item>\n  <gone/>\n</order>\n"));
    ASSERT_TRUE(directory.Write(second, "<order id='8' note='60%'>\n  <item sku='1'>line\nbreak</item>\n</order>\n"));
    const ProcessResult result = Tool({"--all", "--format=github", first, second}, directory.Path());
    EXPECT_EQ(result.exitCode, 1);

    // The zero does not ask for an empty list: the checks below read a third difference. The
    // library's list has to be as long as the tool's under --all, since the two are compared index
    // by index.
    qelxml::Options all;
    all.maxDifferences = 0;
    const qelxml::Comparison comparison = qelxml::Compare(qelxml::Document::File(directory.PathOf(first)),
                                                          qelxml::Document::File(directory.PathOf(second)), all);
    const std::vector<Annotation> annotations = ParseCommands(result.out);
    ASSERT_EQ(annotations.size(), comparison.differences.size()) << result.out;
    for (std::size_t index = 0; index < annotations.size(); ++index)
    {
        const qelxml::Difference& difference = comparison.differences[index];
        const Annotation& annotation = annotations[index];
        // Holds for this pair because every difference has a node in the first document; <gone/>
        // is missing only from the second. A node added to the second alone would stop the test
        // here.
        ASSERT_TRUE(difference.first.has_value());
        EXPECT_EQ(annotation.file, first);
        EXPECT_EQ(annotation.line, std::to_string(difference.first->line));
        EXPECT_EQ(annotation.column, std::to_string(difference.first->column));
        EXPECT_EQ(annotation.title, qelxml::KindName(difference.kind));
        EXPECT_EQ(annotation.message.rfind(difference.first->path + ": ", 0), 0u) << annotation.message;
        // Line breaks in nodes stay escaped; the one in the second file's name is the name's own.
        EXPECT_EQ(annotation.message.substr(0, annotation.message.rfind(" (")).find('\n'), std::string::npos)
            << annotation.message;
    }
    // Index 0 is the id attribute, which differs too. An attribute is placed at its element's
    // start, hence 1:1.
    EXPECT_EQ(annotations[1].message, "/order[1]/@note: note=\"50%\" | note=\"60%\" (" + second + ":1:1)");
    // The text starts at column 17, after two spaces and the 14 characters of the start tag. Its
    // line break shows as a backslash and an n, even after unescaping.
    EXPECT_EQ(annotations[2].message, "/order[1]/item[1]/text()[1]: \"2\" | \"line\\nbreak\" (" + second + ":2:17)");
}

// Commands without a first place, for failures and, under -r, for files on one side only.
TEST(GithubFormat, OneSidedDifferencesFailuresAndTrees)
{
    const ScratchDirectory directory("qel-github");
    ASSERT_TRUE(directory.Write("short.xml", "<a/>"));
    ASSERT_TRUE(directory.Write("long.xml", "<a/><!--x-->"));
    ASSERT_TRUE(directory.Write("broken.xml", "<a>\n<b></a>"));
    struct GithubCase
    {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out;
    };
    // With no node in the first document, the command points into the second: the comment follows
    // the four characters of <a/>, so column 5. A file that cannot be opened has no line or column
    // to give. Differences exit with 1, failures with 2.
    const std::vector<GithubCase> cases = {
        {{"short.xml", "long.xml"},
         1,
         "::error file=long.xml,line=1,col=5,title=only-in-second::/comment()[1]: - | <!--x-->\n"},
        {{"broken.xml", "short.xml"}, 2, "::error file=broken.xml,line=2,col=6,title=failed::mismatched tag\n"},
        {{"short.xml", "missing.xml"}, 2, "::error file=missing.xml,title=failed::No such file or directory\n"},
    };
    for (const GithubCase& githubCase : cases)
    {
        std::vector<std::string> arguments = {"--format=github"};
        arguments.insert(arguments.end(), githubCase.arguments.begin(), githubCase.arguments.end());
        const ProcessResult result = Tool(arguments, directory.Path());
        EXPECT_EQ(result.exitCode, githubCase.exitCode) << githubCase.arguments[0];
        EXPECT_EQ(result.out, githubCase.out) << githubCase.arguments[0];
    }

    const ScratchDirectory trees("qel-github-trees");
    ASSERT_EQ(mkdir(trees.PathOf("a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(trees.PathOf("b").c_str(), 0755), 0);
    ASSERT_TRUE(trees.Write("a/same.xml", "<s/>"));
    ASSERT_TRUE(trees.Write("b/same.xml", "<s/>"));
    ASSERT_TRUE(trees.Write("a/text.xml", "<t>1</t>"));
    ASSERT_TRUE(trees.Write("b/text.xml", "<t>2</t>"));
    ASSERT_TRUE(trees.Write("b/new.xml", "<n/>"));
    const ProcessResult result = Tool({"-r", "--format=github", "a", "b"}, trees.Path());
    EXPECT_EQ(result.exitCode, 1);
    // The equivalent pair prints no command and shows only in the closing tally, where the file on
    // one side counts as a pair as well: 1 + 1 + 0 + 1 = 3.
    EXPECT_EQ(result.out, "::error file=b/new.xml,title=only-on-one-side::Only in b: new.xml\n"
                          "::error file=a/text.xml,line=1,col=4,title=text::/t[1]/text()[1]: \"1\" | \"2\" "
                          "(b/text.xml:1:4)\n"
                          "3 pairs: 1 equivalent, 1 different, 0 failed, 1 only on one side\n");
}

} // namespace
