// qelxmldiff --format=patch and --apply, run as a process.
#include "support/ProcessRunner.h"
#include "support/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{

// Produces a patch from two versions of a small order, applies it to several documents and checks
// the result, the messages and the exit status of each run. Most tests first call MakePatch, which
// leaves the two versions and the patch in the scratch directory, and then write the document to
// be patched. The patch carries the comparison options with it, so applying it needs no rule on
// the command line. The other tests feed in damaged patches, unreadable input and arguments that
// do not go together.
const std::string kVersion1 = "<order>\n"
                              "  <item sku=\"A-1\" qty=\"1\"/>\n"
                              "  <item sku=\"B-2\" qty=\"1\"/>\n"
                              "</order>\n";
// Against version 1 this raises the quantity of B-2 from 1 to 5 and adds C-3, so the patch has one
// change to an attribute and one insertion.
const std::string kVersion2 = "<order>\n"
                              "  <item sku=\"A-1\" qty=\"1\"/>\n"
                              "  <item sku=\"B-2\" qty=\"5\"/>\n"
                              "  <item sku=\"C-3\" qty=\"2\"/>\n"
                              "</order>\n";
// Someone else's copy of version 1: reordered, one item more, indented with a tab.
const std::string kTheirs = "<order>\n"
                            "\t<item sku=\"B-2\" qty=\"1\"/>\n"
                            "\t<item sku=\"Z-9\" qty=\"7\"/>\n"
                            "\t<item sku=\"A-1\" qty=\"1\"/>\n"
                            "</order>\n";

class PatchTool : public ::testing::Test
{
protected:
    // Only the directory is checked here. Unlike a fixture with standard documents, each test
    // writes the files it needs.
    void SetUp() override { ASSERT_FALSE(_Scratch.Path().empty()); }

    void Write(const std::string& name, const std::string& content)
    {
        ASSERT_TRUE(_Scratch.Write(name, content)) << "cannot write " << name;
    }
    std::string Read(const std::string& name) const
    {
        // Binary mode keeps line breaks as they are on disk. A file that cannot be opened yields
        // an empty string and not an error.
        std::ifstream file(_Scratch.PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    ProcessResult Tool(const std::vector<std::string>& arguments)
    {
        ProcessSpec spec;
        spec.program = QELXMLDIFF_PATH;
        spec.arguments = arguments;
        spec.workingDirectory = _Scratch.Path();
        // Temporary files go to the scratch directory too, so one left behind would show up in
        // Entries.
        spec.environment["TMPDIR"] = _Scratch.Path();
        return RunProcess(spec);
    }
    // Writes the patch of v1.xml and v2.xml under a keyed rule to p.jsonl.
    void MakePatch()
    {
        Write("v1.xml", kVersion1);
        Write("v2.xml", kVersion2);
        // The rule treats the children of order as unordered and matches them by sku. The edits
        // therefore name an item by its sku and not by its position, which lets the patch fit a
        // reordered copy.
        const ProcessResult patch = Tool({"--format=patch", "-w", "--unordered=order=@sku", "v1.xml", "v2.xml"});
        // Status 1 means that the documents differ, the normal outcome when a patch has edits. A
        // failure here leaves MakePatch but not the calling test.
        ASSERT_EQ(patch.exitCode, 1) << patch.err;
        Write("p.jsonl", patch.out);
    }
    std::set<std::string> Entries() const { return _Scratch.Entries(); }

    ScratchDirectory _Scratch{"qelxmldiff-patch-test"};
};

TEST_F(PatchTool, APatchNamesItsFormatAndOptionsThenOneEditPerLine)
{
    MakePatch();
    const std::string patch = Read("p.jsonl");
    // The first line alone is compared. It records the options that were given along with the ones
    // left at their defaults.
    EXPECT_EQ(patch.substr(0, patch.find('\n')),
              "{\"format\":\"qelxmldiff-patch\",\"version\":1,\"base\":\"v1.xml\",\"other\":\"v2.xml\",\"options\":{"
              "\"ignoreWhitespace\":true,\"ignorePrefix\":false,\"ignoreComments\":false,\"ignoreNsAttributes\":false,"
              "\"ignoreCData\":false,\"ignore\":[],\"unordered\":[{\"pattern\":\"order\",\"key\":\"@sku\"}],"
              "\"trim\":false,\"normalizeSpace\":false,\"numeric\":null,\"namespaces\":{},\"placeholders\":false}}");
    EXPECT_NE(patch.find("{\"edit\":\"set-attribute\",\"target\":\"/order[1]/item[@sku='B-2']\",\"attribute\":\"qty\","
                         "\"old\":\"1\",\"new\":\"5\",\"range\":[38,63]}\n"),
              std::string::npos)
        << patch;
    // An equivalent pair is a patch without edits, exit 0.
    const ProcessResult same = Tool({"--format=patch", "v1.xml", "v1.xml"});
    EXPECT_EQ(same.exitCode, 0);
    // The single line break belongs to the header line, so no edit follows it.
    EXPECT_EQ(std::count(same.out.begin(), same.out.end(), '\n'), 1);
}

TEST_F(PatchTool, AKeyedPatchAppliesToAReorderedExtendedCopy)
{
    MakePatch();
    Write("theirs.xml", kTheirs);
    // No -w or --unordered is given: the matching by sku comes from the options stored in the
    // patch.
    const ProcessResult applied = Tool({"--apply", "p.jsonl", "theirs.xml"});
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_EQ(applied.err, "");
    // B-2 gets its new quantity although it now stands first, and Z-9, unknown to the patch, is
    // untouched. C-3 is indented with a tab like its new neighbours, not with the two spaces of
    // version 2.
    EXPECT_EQ(applied.out, "<order>\n"
                           "\t<item sku=\"B-2\" qty=\"5\"/>\n"
                           "\t<item sku=\"Z-9\" qty=\"7\"/>\n"
                           "\t<item sku=\"A-1\" qty=\"1\"/>\n"
                           "\t<item sku=\"C-3\" qty=\"2\"/>\n"
                           "</order>\n");
}

TEST_F(PatchTool, ConflictsAreNamedAndNothingIsWrittenUnlessPartial)
{
    MakePatch();
    // The patch expects B-2 to have quantity 1 before the change, but here it is 3, so that edit
    // cannot apply. The insertion of C-3 still could.
    Write("theirs.xml", "<order><item sku=\"B-2\" qty=\"3\"/></order>");
    // Output goes over the input itself, so a refused run that wrote anything would be seen in the
    // file.
    const ProcessResult refused = Tool({"--apply", "p.jsonl", "theirs.xml", "-o", "theirs.xml"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err,
              "qelxmldiff: theirs.xml: conflict at /order[1]/item[@sku='B-2']: the value is \"3\", not \"1\"\n");
    EXPECT_EQ(Read("theirs.xml"), "<order><item sku=\"B-2\" qty=\"3\"/></order>");
    // With --partial the edits that fit are applied and the conflicting one is left out, but the
    // status remains 1 so that a caller still learns of the conflict.
    const ProcessResult partial = Tool({"--apply", "p.jsonl", "--partial", "theirs.xml"});
    EXPECT_EQ(partial.exitCode, 1);
    // The quantity stays 3 and C-3 is added without any white space, as the document has none
    // between its elements.
    EXPECT_EQ(partial.out, "<order><item sku=\"B-2\" qty=\"3\"/><item sku=\"C-3\" qty=\"2\"/></order>");
}

TEST_F(PatchTool, OutputOverTheFileItselfReplacesItWhole)
{
    MakePatch();
    Write("v1-copy.xml", kVersion1);
    const ProcessResult applied = Tool({"--apply", "p.jsonl", "v1-copy.xml", "-o", "v1-copy.xml"});
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_EQ(applied.out, "");
    EXPECT_EQ(Read("v1-copy.xml"), kVersion2);
    // Temporary files and output share this directory, so exactly these four names prove that
    // nothing else was left.
    EXPECT_EQ(Entries(), (std::set<std::string>{"p.jsonl", "v1-copy.xml", "v1.xml", "v2.xml"}));
}

// -o naming a pipe or a device writes through it: renaming a temporary file over it would replace
// the device (as root, /dev/null itself) and lose the output. Reached through links here, so that
// the devices themselves are never at stake.
TEST_F(PatchTool, OutputToAPipeOrADeviceIsWrittenThrough)
{
    MakePatch();
    const std::filesystem::path toStdout = std::filesystem::path(_Scratch.Path()) / "to-stdout";
    const std::filesystem::path toFull = std::filesystem::path(_Scratch.Path()) / "to-full";
    // The link is resolved in the process that opens it, so the tool reaches its own standard
    // output, which the test captures.
    std::filesystem::create_symlink("/proc/self/fd/1", toStdout);
    // On Linux this device can be opened for writing, but each write fails for lack of space.
    std::filesystem::create_symlink("/dev/full", toFull);
    const ProcessResult applied = Tool({"--apply", "p.jsonl", "v1.xml", "-o", "to-stdout"});
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    // The whole patched document must arrive through the link, although the option names a path
    // and not standard output.
    EXPECT_EQ(applied.out, kVersion2);
    const ProcessResult full = Tool({"--apply", "p.jsonl", "v1.xml", "-o", "to-full"});
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_EQ(full.err, "qelxmldiff: to-full: No space left on device\n");
    // Here is_symlink looks at the link and not at its target. Had the tool renamed a file over
    // it, a regular file would stand in its place.
    EXPECT_TRUE(std::filesystem::is_symlink(toStdout));
    EXPECT_TRUE(std::filesystem::is_symlink(toFull));
}

TEST_F(PatchTool, TroubleIsExitTwoNamingWhatAndWhere)
{
    MakePatch();
    const std::string patch = Read("p.jsonl");
    Write("broken.jsonl", patch.substr(0, patch.find('\n') + 1) + "{\"edit\":\"delete\"}\nnot json\n");
    Write("notapatch.jsonl", "{\"differences\":[]}\n");
    // The seven characters of <order> are the whole file, so the parser misses the rest at column
    // 8.
    Write("bad.xml", "<order>");
    const struct
    {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"--apply", "broken.jsonl", "v1.xml"}, "qelxmldiff: broken.jsonl:2: no \"target\"\n"},
        {{"--apply", "notapatch.jsonl", "v1.xml"},
         "qelxmldiff: notapatch.jsonl:1: not a patch (the first line names no \"format\":\"qelxmldiff-patch\")\n"},
        {{"--apply", "missing.jsonl", "v1.xml"}, "qelxmldiff: missing.jsonl: No such file or directory\n"},
        {{"--apply", ".", "v1.xml"}, "qelxmldiff: .: Is a directory\n"},
        {{"--apply", "p.jsonl", "bad.xml"}, "qelxmldiff: bad.xml:1:8: no element found\n"},
        {{"--format=patch", "v1.xml", "bad.xml"}, "qelxmldiff: bad.xml:1:8: no element found\n"},
        // Read whole for their edits, endless bytes fail where their parse does.
        {{"--format=patch", "/dev/zero", "v1.xml"}, "qelxmldiff: /dev/zero:1:1: not well-formed (invalid token)\n"},
        {{"--format=patch", "v1.xml", "/dev/zero"}, "qelxmldiff: /dev/zero:1:1: not well-formed (invalid token)\n"},
        {{"--apply", "p.jsonl", "/dev/zero"}, "qelxmldiff: /dev/zero:1:1: not well-formed (invalid token)\n"},
        // Patches are between two files: not for the pairs of trees, nor for git's versions.
        {{"--format=patch", "-r", ".", "."}, "qelxmldiff: --format=patch compares two files, not directories\n"},
        {{"--format=patch", "v1.xml", "v1.xml", "e69de29", "100644", "v2.xml", "e69de29", "100644"},
         "qelxmldiff: --format=patch compares two files, not git's versions\n"},
        {{"--update", "v1.xml", "v1.xml", "e69de29", "100644", "v2.xml", "e69de29", "100644"},
         "qelxmldiff: --update compares two files, not git's versions\n"},
    };
    for (const auto& trouble : cases)
    {
        const ProcessResult result = Tool(trouble.arguments);
        // Labels a failure with the second argument, because the first is the same in many rows.
        // Each row must therefore have at least two.
        EXPECT_EQ(result.exitCode, 2) << trouble.arguments[1];
        // The whole of standard error is compared, so an additional line, such as a hint about
        // help, would fail the test.
        EXPECT_EQ(result.err, trouble.err);
        EXPECT_EQ(result.out, "");
    }
}

TEST_F(PatchTool, ApplyTakesOneFileAndPartialGoesWithApply)
{
    // These rows run without MakePatch, so none of the named files exist. The messages are about
    // the arguments alone, which shows that these are judged before a file is opened.
    const struct
    {
        std::vector<std::string> arguments;
        std::string firstLine;
    } cases[] = {
        {{"--apply", "p.jsonl"}, "qelxmldiff: missing operand after '--apply p.jsonl'"},
        {{"--apply", "p.jsonl", "a.xml", "b.xml"}, "qelxmldiff: extra operand 'b.xml'"},
        {{"--partial", "a.xml", "b.xml"}, "qelxmldiff: --partial goes with --apply"},
        {{"--apply", "p.jsonl", "-r", "a", "b"}, "qelxmldiff: --apply patches one file, not directories"},
    };
    for (const auto& usage : cases)
    {
        const ProcessResult result = Tool(usage.arguments);
        EXPECT_EQ(result.exitCode, 2);
        // Only the first line is fixed here, so further lines may follow it.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), usage.firstLine);
    }
}

} // namespace
