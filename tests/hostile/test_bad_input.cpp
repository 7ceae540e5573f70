// qelxmldiff against broken and hostile input, run as a process: documents that
// are not well-formed, documents built to exhaust the reader, and file-system
// faults. Whatever it is given, the tool ends with 0, 1 or 2; on trouble it
// prints one line naming the file and no report; on a difference one whole
// report; it never crashes, hangs or leaks a file it was not asked to read.
#include "support/ProcessRunner.h"
#include "support/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The text of the files that external entities and DTDs point at; it must never be shown.
const std::string kCanary = "QEL-SECRET-CANARY";
// Exit status of the watchdog (timeout(1)) when the tool did not finish.
constexpr int kHungExitCode = 124;
// Seconds the tool may take on one comparison, sanitizers included, before it counts as hung.
const char* const kWatchdogSeconds = "120";

// What one run of the tool must end with.
enum class Expect
{
    // Exit 0, nothing on either output.
    Equal,
    // Exit 1, one whole report on standard output, nothing on standard error.
    Different,
    // Exit 2, no report, one line "qelxmldiff: FILE:LINE:COLUMN: MESSAGE".
    ProblemAtPosition,
    // Exit 2, no report, one line "qelxmldiff: FILE: MESSAGE".
    Problem
};

std::string ReadFixture(const std::string& name)
{
    std::ifstream stream(std::string(QEL_TEST_DATA_DIR) + "/hostile/" + name, std::ios::binary);
    EXPECT_TRUE(stream.good()) << "missing fixture " << name;
    return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

bool IsDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// True when err is exactly one line "qelxmldiff: NAME: MESSAGE" (with position: "NAME:L:C: MESSAGE").
bool IsOneProblemLine(const std::string& err, const std::string& name, bool withPosition)
{
    const std::string head = "qelxmldiff: " + name + ":";
    if (!StartsWith(err, head) || err.back() != '\n' || err.find('\n') != err.size() - 1)
        return false;
    std::string rest = err.substr(head.size(), err.size() - head.size() - 1);
    if (withPosition)
    {
        const std::size_t lineEnd = rest.find(':');
        const std::size_t columnEnd = lineEnd == std::string::npos ? lineEnd : rest.find(':', lineEnd + 1);
        if (columnEnd == std::string::npos || !IsDigits(rest.substr(0, lineEnd)) ||
            !IsDigits(rest.substr(lineEnd + 1, columnEnd - lineEnd - 1)))
            return false;
        rest = rest.substr(columnEnd + 1);
    }
    return rest.size() > 1 && rest[0] == ' ';
}

// True when out is one whole report about documents named name1 and name2, as the tool prints it.
bool IsWholeReport(const std::string& out, const std::string& name1, const std::string& name2)
{
    const std::string count = " contains more XML nodes than ";
    if (out == name1 + count + name2 + "\n" || out == name2 + count + name1 + "\n")
        return true;
    const std::string head = "Files are different:\n" + name1 + "(";
    return StartsWith(out, head) && out.find("\n" + name2 + "(", head.size()) != std::string::npos &&
           out.back() == '\n';
}

// A scratch directory in which the tool runs, so reports name documents by short relative names.
class HostileInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(_Scratch.Path().empty());
        _Directory = _Scratch.Path();
    }

    fs::path PathOf(const std::string& name) const { return _Scratch.PathOf(name); }

    void Write(const std::string& name, const std::string& content)
    {
        ASSERT_TRUE(_Scratch.Write(name, content)) << "cannot write " << name;
    }

    // Runs the tool in the scratch directory under a watchdog.
    ProcessResult Tool(const std::vector<std::string>& arguments, const std::string& input = "") const
    {
        ProcessSpec spec;
        spec.program = QEL_TIMEOUT_PROGRAM;
        spec.arguments = {kWatchdogSeconds, QELXMLDIFF_PATH};
        spec.arguments.insert(spec.arguments.end(), arguments.begin(), arguments.end());
        spec.input = input;
        spec.workingDirectory = _Directory;
        spec.environment["TMPDIR"] = _Directory;
        return RunProcess(spec);
    }

    // Checks one run against what was expected; problem names the file the trouble line must name.
    static void Check(const ProcessResult& result, Expect expect, const std::string& name1, const std::string& name2,
                      const std::string& problem, const std::string& says)
    {
        ASSERT_EQ(result.signal, 0) << "killed by signal " << result.signal << "\n" << result.err;
        ASSERT_NE(result.exitCode, kHungExitCode) << "the tool hung";
        EXPECT_EQ(result.out.find(kCanary), std::string::npos) << "an external file reached the output";
        EXPECT_EQ(result.err.find(kCanary), std::string::npos) << "an external file reached the output";
        switch (expect)
        {
        case Expect::Equal:
            EXPECT_EQ(result.exitCode, 0);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "");
            break;
        case Expect::Different:
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(IsWholeReport(result.out, name1, name2)) << "not one whole report:\n" << result.out;
            EXPECT_EQ(result.err, "");
            break;
        case Expect::ProblemAtPosition:
        case Expect::Problem:
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.out, "") << "a report despite trouble";
            EXPECT_TRUE(IsOneProblemLine(result.err, problem, expect == Expect::ProblemAtPosition))
                << "not one line naming " << problem << ":\n"
                << result.err;
            EXPECT_NE(result.err.find(says), std::string::npos) << "does not say \"" << says << "\": " << result.err;
            break;
        }
    }

    ScratchDirectory _Scratch{"qel-hostile"};
    std::string _Directory;
};

// Makes the content of one document.
using Maker = std::function<std::string()>;

Maker Fixture(const std::string& name)
{
    return [name] { return ReadFixture(name); };
}

Maker Text(const std::string& text)
{
    return [text] { return text; };
}

// One document against another. For trouble, the broken document is compared
// both as the first and as the second file with a good one.
struct DocumentCase
{
    const char* name;
    Maker document;
    Maker other;
    Expect expect;
    // What the problem line says (a part of it); empty for Equal and Different.
    std::string says;
    // Fixtures copied beside the documents (the files external references point at).
    std::vector<std::string> companions;
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const DocumentCase& test, std::ostream* stream) { *stream << test.name; }

std::string Repeat(const std::string& piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

std::string Nested(std::size_t depth, const std::string& innermost)
{
    return Repeat("<d>", depth) + innermost + Repeat("</d>", depth);
}

std::string ManyAttributes(std::size_t count, bool reversed, const std::string& lastValue)
{
    std::string text = "<r";
    for (std::size_t n = 0; n < count; ++n)
    {
        const std::size_t i = reversed ? count - 1 - n : n;
        text += " a" + std::to_string(i) + "=\"" + (i == count - 1 ? lastValue : std::to_string(i)) + "\"";
    }
    return text + "/>";
}

std::string BillionLaughs()
{
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol0 \"lol\">\n";
    for (int level = 1; level <= 9; ++level)
        text += "<!ENTITY lol" + std::to_string(level) + " \"" + Repeat("&lol" + std::to_string(level - 1) + ";", 10) +
                "\">\n";
    return text + "]>\n<lolz>&lol9;</lolz>\n";
}

// levels entities, each referring to the one before, the last used in the root.
std::string EntityChain(int levels)
{
    std::string text = "<!DOCTYPE r [\n<!ENTITY e0 \"x\">\n";
    for (int level = 1; level < levels; ++level)
        text += "<!ENTITY e" + std::to_string(level) + " \"&e" + std::to_string(level - 1) + ";\">\n";
    return text + "]>\n<r>&e" + std::to_string(levels - 1) + ";</r>\n";
}

std::string LargeEntityManyTimes()
{
    return "<!DOCTYPE r [<!ENTITY big \"" + std::string(1 << 20, 'x') + "\">]>\n<r>" + Repeat("&big;", 1000) + "</r>\n";
}

const std::string kLongText(8u << 20, 't');
const std::string kLongName(1u << 20, 'n');
const std::string kGood = "<order/>\n";

class BadDocument : public HostileInput, public ::testing::WithParamInterface<DocumentCase>
{
};

TEST_P(BadDocument, EndsAsExpected)
{
    const DocumentCase& test = GetParam();
    Write("doc.xml", test.document());
    Write("other.xml", test.other());
    for (const std::string& companion : test.companions)
        Write(companion, ReadFixture(companion));
    const bool trouble = test.expect == Expect::ProblemAtPosition || test.expect == Expect::Problem;
    {
        SCOPED_TRACE("doc.xml first");
        Check(Tool({"doc.xml", "other.xml"}), test.expect, "doc.xml", "other.xml", "doc.xml", test.says);
    }
    {
        SCOPED_TRACE("doc.xml second");
        Check(Tool({"other.xml", "doc.xml"}), test.expect, "other.xml", "doc.xml", trouble ? "doc.xml" : "", test.says);
    }
    if (trouble)
    {
        SCOPED_TRACE("doc.xml from standard input");
        Check(Tool({"-", "other.xml"}, test.document()), test.expect, "-", "other.xml", "-", test.says);
    }
}

std::string CaseName(const ::testing::TestParamInfo<DocumentCase>& info)
{
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// A broken fixture against a good document: trouble at a position, saying says.
DocumentCase Broken(const char* name, const char* fixture, const char* says)
{
    return DocumentCase{name, Fixture(fixture), Text(kGood), Expect::ProblemAtPosition, says, {}};
}

// A broken fixture whose trouble has no position (the encoding, for instance).
DocumentCase BrokenWithoutPosition(const char* name, const char* fixture, const char* says)
{
    return DocumentCase{name, Fixture(fixture), Text(kGood), Expect::Problem, says, {}};
}

// A document built to exhaust the reader: refused at a position, saying says.
DocumentCase Refused(const char* name, Maker document, const char* says)
{
    return DocumentCase{name, std::move(document), Text(kGood), Expect::ProblemAtPosition, says, {}};
}

// A legitimate pair of documents that the tool must compare.
DocumentCase Compared(const char* name, Maker document, Maker other, Expect expect,
                      std::vector<std::string> companions = {})
{
    return DocumentCase{name, std::move(document), std::move(other), expect, "", std::move(companions)};
}

INSTANTIATE_TEST_SUITE_P(
    NotWellFormed, BadDocument,
    ::testing::Values(Broken("MismatchedTag", "mismatched-tag.xml", "mismatched tag"),
                      Broken("UnclosedTag", "unclosed-tag.xml", "no element found"),
                      Broken("DuplicateAttribute", "duplicate-attribute.xml", "duplicate attribute"),
                      Broken("UndefinedPrefix", "undefined-prefix.xml", "unbound prefix"),
                      Broken("UndeclaredEntity", "undeclared-entity.xml", "undefined entity"),
                      Broken("TextAfterRoot", "text-after-root.xml", "junk after document element"),
                      Broken("TwoRoots", "two-roots.xml", "junk after document element"),
                      Broken("EmptyFile", "empty.xml", "no element found"),
                      Broken("ByteOrderMarkAlone", "bom-only.xml", "no element found"),
                      Broken("NulByte", "nul-byte.xml", "invalid token"),
                      Broken("InvalidUtf8", "invalid-utf8.xml", "invalid token"),
                      Broken("OverlongUtf8", "overlong-utf8.xml", "invalid token"),
                      Broken("Utf16LoneSurrogateBeforeTag", "utf16-lone-surrogate.xml", ""),
                      Broken("Utf16HighSurrogateBeforeText", "utf16-high-surrogate-before-text.xml", ""),
                      Broken("Utf16TwoHighSurrogates", "utf16-two-high-surrogates.xml", ""),
                      Broken("Utf16LoneLowSurrogate", "utf16-lone-low-surrogate.xml", "invalid token"),
                      BrokenWithoutPosition("ByteOrderMarkContradictsDeclaration", "bom-contradicts-declaration.xml",
                                            "unsupported encoding"),
                      BrokenWithoutPosition("Utf8ByteOrderMarkContradictsDeclaration",
                                            "utf8-bom-latin1-declaration.xml", "unsupported encoding"),
                      BrokenWithoutPosition("UnknownEncoding", "unknown-encoding.xml", "x-no-such-charset"),
                      Broken("TruncatedInText", "truncated-in-text.xml", "no element found"),
                      Broken("TruncatedInTag", "truncated-in-tag.xml", "unclosed token")),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Hostile, BadDocument,
    ::testing::Values(
        Refused("BillionLaughs", BillionLaughs, "amplification"),
        Refused("LargeEntityReferencedManyTimes", LargeEntityManyTimes, "amplification"),
        Refused(
            "EntityChainLongerThanTheReaderNests", [] { return EntityChain(50000); },
            "entity references nested more than 40 levels deep"),
        Compared(
            "EntityChainAsDeepAsTheReaderNests", [] { return EntityChain(40); }, Text("<r>x</r>"), Expect::Equal),
        Compared("ExternalEntityIsNotRead", Fixture("external-entity.xml"), Text("<order/>"), Expect::Equal,
                 {"secret.txt"}),
        Compared("ExternalEntityIsNotReadIntoAReport", Fixture("external-entity.xml"), Text("<order>x</order>"),
                 Expect::Different, {"secret.txt"}),
        Compared("ExternalDtdIsNotRead", Fixture("external-dtd.xml"), Text("<order/>"), Expect::Equal, {"secret.dtd"}),
        Compared("ExternalDtdIsNotReadIntoAReport", Fixture("external-dtd.xml"), Text("<order>x</order>"),
                 Expect::Different, {"secret.dtd"}),
        Compared(
            "DeepNesting", [] { return Nested(100000, "x"); }, [] { return Nested(100000, "x"); }, Expect::Equal),
        Compared(
            "DeepNestingDifferentInside", [] { return Nested(100000, "x"); }, [] { return Nested(100000, "y"); },
            Expect::Different),
        Compared(
            "ManyAttributesInAnyOrder", [] { return ManyAttributes(100000, false, "last"); },
            [] { return ManyAttributes(100000, true, "last"); }, Expect::Equal),
        Compared(
            "ManyAttributesOneDifferent", [] { return ManyAttributes(100000, false, "last"); },
            [] { return ManyAttributes(100000, true, "other"); }, Expect::Different),
        Compared(
            "LongText", [] { return "<r>" + kLongText + "</r>"; }, [] { return "<r>" + kLongText + "</r>"; },
            Expect::Equal),
        Compared(
            "LongTextDifferentAtTheEnd", [] { return "<r>" + kLongText + "</r>"; },
            [] { return "<r>" + kLongText + "u</r>"; }, Expect::Different),
        Compared(
            "LongName", [] { return "<" + kLongName + "/>"; }, [] { return "<" + kLongName + "></" + kLongName + ">"; },
            Expect::Equal),
        Compared(
            "LongNameDifferent", [] { return "<" + kLongName + "/>"; }, [] { return "<" + kLongName + "m/>"; },
            Expect::Different)),
    CaseName);

// The tool names the document by the path as given, however odd it is.
class FileSystem : public HostileInput
{
};

TEST_F(FileSystem, MissingFile)
{
    Write("good.xml", kGood);
    Check(Tool({"missing.xml", "good.xml"}), Expect::Problem, "", "", "missing.xml", "No such file or directory");
    Check(Tool({"good.xml", "missing.xml"}), Expect::Problem, "", "", "missing.xml", "No such file or directory");
}

TEST_F(FileSystem, Directory)
{
    Write("good.xml", kGood);
    fs::create_directory(PathOf("folder"));
    Check(Tool({"folder", "good.xml"}), Expect::Problem, "", "", "folder", "Is a directory");
    Check(Tool({"good.xml", "folder"}), Expect::Problem, "", "", "folder", "Is a directory");
}

TEST_F(FileSystem, UnreadableFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    Write("good.xml", kGood);
    Write("locked.xml", kGood);
    fs::permissions(PathOf("locked.xml"), fs::perms::none);
    Check(Tool({"locked.xml", "good.xml"}), Expect::Problem, "", "", "locked.xml", "Permission denied");
    Check(Tool({"good.xml", "locked.xml"}), Expect::Problem, "", "", "locked.xml", "Permission denied");
}

TEST_F(FileSystem, PathWithSpacesAndNonAscii)
{
    fs::create_directory(PathOf("a folder"));
    const std::string odd = "a folder/d\xC3\xB3"
                            "c \xC3\xBC\xE2\x82\xAC.xml";
    Write(odd, "<order>\n  <item/>\n</order>\n");
    Write("good.xml", "<order>\n  <line/>\n</order>\n");
    const ProcessResult result = Tool({odd, "good.xml"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "Files are different:\n" + odd + "(2,3) : <item>\ngood.xml(2,3) : <line>\n");
    EXPECT_EQ(result.err, "");

    Write(odd, "<order><item></order>");
    Check(Tool({"good.xml", odd}), Expect::ProblemAtPosition, "", "", odd, "mismatched tag");
}

TEST_F(FileSystem, PathStartingWithDash)
{
    Write("-order.xml", "<order><item/></order>");
    Write("good.xml", "<order><line/></order>");
    const std::string report = "Files are different:\n-order.xml(1,8) : <item>\ngood.xml(1,8) : <line>\n";
    ProcessResult result = Tool({"--", "-order.xml", "good.xml"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, report);
    EXPECT_EQ(result.err, "");

    result = Tool({"./-order.xml", "good.xml"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "Files are different:\n./-order.xml(1,8) : <item>\ngood.xml(1,8) : <line>\n");
    EXPECT_EQ(result.err, "");

    // Without "--" it is an option the tool does not know: a usage error, no comparison.
    result = Tool({"-order.xml", "good.xml"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(StartsWith(result.err, "qelxmldiff: ")) << result.err;
}

// Writes content into the FIFO at path once a reader has opened it, from its own thread;
// gives up after a while so that a tool that never opens it cannot hang the test.
class FifoWriter
{
public:
    FifoWriter(const fs::path& path, std::string content)
        : _Thread([path, content = std::move(content)] { Feed(path, content); })
    {
    }
    ~FifoWriter() { _Thread.join(); }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

private:
    static void Feed(const fs::path& path, const std::string& content)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int descriptor = -1;
        // Non-blocking open fails with ENXIO until the reading end is open.
        while ((descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (descriptor < 0)
            return;
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        std::size_t written = 0;
        while (written < content.size())
        {
            const ssize_t count = write(descriptor, content.data() + written, content.size() - written);
            if (count <= 0)
                break;
            written += static_cast<std::size_t>(count);
        }
        close(descriptor);
    }

    std::thread _Thread;
};

TEST_F(FileSystem, FifoIsReadLikeAFile)
{
    ASSERT_EQ(mkfifo(PathOf("pipe.xml").c_str(), 0600), 0);
    Write("same.xml", "<order><item/></order>");
    Write("other.xml", "<order><line/></order>");
    {
        FifoWriter writer(PathOf("pipe.xml"), "<order><item/></order>");
        Check(Tool({"pipe.xml", "same.xml"}), Expect::Equal, "", "", "", "");
    }
    {
        FifoWriter writer(PathOf("pipe.xml"), "<order><item/></order>");
        const ProcessResult result = Tool({"other.xml", "pipe.xml"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "Files are different:\nother.xml(1,8) : <line>\npipe.xml(1,8) : <item>\n");
        EXPECT_EQ(result.err, "");
    }
}

TEST_F(FileSystem, FifoWithBrokenDocument)
{
    ASSERT_EQ(mkfifo(PathOf("pipe.xml").c_str(), 0600), 0);
    Write("good.xml", kGood);
    FifoWriter writer(PathOf("pipe.xml"), "<order><item></order>");
    Check(Tool({"pipe.xml", "good.xml"}), Expect::ProblemAtPosition, "", "", "pipe.xml", "mismatched tag");
}

TEST_F(FileSystem, BrokenDocumentOnStandardInput)
{
    Write("good.xml", kGood);
    Check(Tool({"good.xml", "-"}, "<order><item></order>"), Expect::ProblemAtPosition, "", "", "-", "mismatched tag");
}

} // namespace
