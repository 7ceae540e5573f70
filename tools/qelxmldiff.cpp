// qelxmldiff: compares two XML documents with qelxml::Compare and prints the classic report, diff style.
#include "CommandLine.h"
#include "Documents.h"
#include "OriginStream.h"

#include <QelXmlTools/Compare.h>
#include "QELStatus.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr int kExitEqual = 0;
constexpr int kExitDifferent = 1;
constexpr int kExitTrouble = 2;

constexpr const char* kUsage = "usage: qelxmldiff [OPTION]... FILE1 FILE2\n";

constexpr const char* kHelp =
    "Usage: qelxmldiff [OPTION]... FILE1 FILE2\n"
    "Compare two XML documents and print the first place where they differ.\n"
    "Attribute order never counts.\n"
    "\n"
    "  -w, --ignore-whitespace     skip text that is empty or white space only\n"
    "  -p, --ignore-prefix         compare names by namespace URI and local name,\n"
    "                              not by prefix\n"
    "  -c, --ignore-comments       skip comments\n"
    "  -n, --ignore-ns-attributes  leave namespace declarations out of the attributes\n"
    "  -d, --ignore-cdata          skip the start and end marks of CDATA sections\n"
    "  -a, --ignore-all            all five of the above\n"
    "  -q, -s, --quiet, --silent   print no report; the exit status tells\n"
    "  -h, --help                  print this help and exit\n"
    "  -V, --version               print the version and exit\n"
    "\n"
    "Short options combine (-wc); long options may be abbreviated; -- ends the\n"
    "options. A FILE of - is standard input, named \"-\" in the report and in\n"
    "messages. Standard input, a named pipe or a device is read only as far as\n"
    "the comparison needs; what was read is kept in an unnamed file in $TMPDIR\n"
    "(or /tmp), so that the same stream can be read again.\n"
    "\n"
    "The report on standard output is either\n"
    "  Files are different:\n"
    "  FILE1(LINE,COLUMN) : NODE1\n"
    "  FILE2(LINE,COLUMN) : NODE2\n"
    "or, when one document has nodes left after the other ended,\n"
    "  FILE contains more XML nodes than OTHER\n"
    "Problems go to standard error, one line each: qelxmldiff: FILE:LINE:COLUMN: ...\n"
    "\n"
    "Exit status: 0 if the documents are equivalent, 1 if they differ, 2 if there\n"
    "was trouble (a usage error, a file that cannot be read, a document that is\n"
    "not well-formed, an unsupported encoding, any other failure).\n"
    "\n"
    "Example:\n"
    "  qelxmldiff -a examples/order-v1.xml examples/order-v2.xml\n";

void PrintProblem(const std::string& problem)
{
    std::fprintf(stderr, "qelxmldiff: %s\n", problem.c_str());
}

int Trouble(const std::string& problem)
{
    PrintProblem(problem);
    return kExitTrouble;
}

int UsageError(const std::string& problem)
{
    PrintProblem(problem);
    std::fputs(kUsage, stderr);
    std::fputs("Try 'qelxmldiff --help' for more information.\n", stderr);
    return kExitTrouble;
}

// Flushes standard output; a failed write turns any outcome into trouble.
int FinishOutput(int exitCode)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
    {
        PrintProblem(std::string("write error: ") + std::strerror(errno));
        return kExitTrouble;
    }
    return exitCode;
}

// Points closed standard descriptors at /dev/null, so that no file the tool opens takes their place.
void KeepStandardDescriptorsOpen()
{
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor)
        if (fcntl(descriptor, F_GETFD) < 0 && errno == EBADF)
            open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
}

// A document of the library for an operand, with the stream it reads when the tool keeps its bytes.
struct OperandDocument
{
    std::unique_ptr<OriginStream> stream;
    std::optional<qelxml::Document> document;

    explicit OperandDocument(const Document& operand)
    {
        if (operand.ReadByPath())
        {
            document = qelxml::Document::File(operand.name);
            return;
        }
        stream = std::make_unique<OriginStream>(operand.origin);
        document = qelxml::Document::Stream(*stream, operand.name);
    }
};

// The line that tells what is wrong with a document, or empty when its failure is not the
// document's own (memory, set-up).
std::string DocumentProblem(const qelxml::Failure& failure, const std::string& name)
{
    if (failure.document == 0 || failure.status == E_OUTOFMEMORY)
        return std::string();
    if (failure.status == QEL_E_SAX_CANNOT_READ)
        return name + ": " + failure.message;
    if (failure.status == QEL_E_SAX_UNSUPPORTED_ENCODING)
        return name + ": unsupported encoding (" + failure.message + ")";
    if (failure.line == 0)
        return name + ": " + failure.message;
    return name + ":" + std::to_string(failure.line) + ":" + std::to_string(failure.column) + ": " + failure.message;
}

// Tells why the comparison failed: one line per document with a problem (the second document is
// read on its own when the first one stopped the comparison), or one line for the pair.
int ReportFailure(const std::vector<Document>& operands, const qelxml::Failure& failure)
{
    const std::string problem = DocumentProblem(failure, operands[failure.document == 2 ? 1 : 0].name);
    if (problem.empty())
        return Trouble("cannot compare " + operands[0].name + " and " + operands[1].name + ": " + failure.message);
    PrintProblem(problem);
    if (failure.document == 1)
    {
        const OperandDocument second(operands[1]);
        if (const std::optional<qelxml::Failure> other = qelxml::Check(*second.document))
        {
            const std::string otherProblem = DocumentProblem(*other, operands[1].name);
            if (!otherProblem.empty() && otherProblem != problem)
                PrintProblem(otherProblem);
        }
    }
    return kExitTrouble;
}

qelxml::Options MakeOptions(const CommandLine& line)
{
    qelxml::Options options;
    options.ignoreWhitespace = line.ignoreWhiteSpace;
    options.ignorePrefix = line.ignorePrefix;
    options.ignoreComments = line.ignoreComments;
    options.ignoreNsAttributes = line.ignoreNsAttributes;
    options.ignoreCData = line.ignoreCData;
    return options;
}

int Compare(const CommandLine& line)
{
    DocumentSet documents;
    std::string problem;
    if (!documents.Prepare(line.files, problem))
        return Trouble(problem);
    const std::vector<Document>& operands = documents.Documents();
    const qelxml::Comparison comparison = [&] {
        const OperandDocument first(operands[0]);
        const OperandDocument second(operands[1]);
        return qelxml::Compare(*first.document, *second.document, MakeOptions(line));
    }();
    if (comparison.verdict == qelxml::Verdict::Failed)
        return ReportFailure(operands, *comparison.failure);
    if (!line.quiet && comparison.verdict == qelxml::Verdict::Different)
    {
        const std::string report = comparison.ClassicReport();
        std::fputs(report.c_str(), stdout);
        if (!report.empty() && report.back() != '\n')
            std::fputc('\n', stdout);
    }
    return FinishOutput(comparison.verdict == qelxml::Verdict::Equivalent ? kExitEqual : kExitDifferent);
}

int RunTool(const std::vector<std::string>& arguments)
{
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action)
    {
    case CommandAction::UsageError: return UsageError(line.problem);
    case CommandAction::Help: std::fputs(kHelp, stdout); return FinishOutput(kExitEqual);
    case CommandAction::Version: std::fputs("qelxmldiff " QEL_VERSION "\n", stdout); return FinishOutput(kExitEqual);
    case CommandAction::Compare: break;
    }
    return Compare(line);
}

} // namespace

int main(int argc, char** argv)
{
    KeepStandardDescriptorsOpen();
    try
    {
        return RunTool(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    }
    catch (const std::exception& error)
    {
        PrintProblem(std::string("internal error: ") + error.what());
        return kExitTrouble;
    }
}
