// qelxmldiff: compares two XML documents with QELXMLDiff and passes its report on, diff style.
#include "CommandLine.h"
#include "Documents.h"
#include "HelpText.h"
#include "OutputCapture.h"
#include "ProblemReport.h"

#include "QELIXMLSAX2Factory.h"
#include "QELXMLDiff.h"
#include "QELXMLDiffOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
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

// Compares by path with Run when the reader can open both documents; else through sources named as the operands.
HRESULT CompareDocuments(const Document& first, const Document& second, QELXMLDiffOptions& options,
                         unsigned char& result)
{
    QELXMLDiff diff;
    if (first.ReadByPath() && second.ReadByPath())
        return diff.Run(first.name.c_str(), second.name.c_str(), options, result);
    result = 0;
    QELIXMLSAX2Factory_var factory;
    const HRESULT status = CreateQELIXMLSAX2Factory(factory, CLSID_XML4C_SAX);
    if (QELFailed(status))
        return status;
    if (factory == nullptr)
        return E_FAIL;
    QELISAXInputSource_var source1;
    QELISAXInputSource_var source2;
    if (QELFailed(first.MakeSource(factory, source1)) || source1 == nullptr ||
        QELFailed(second.MakeSource(factory, source2)) || source2 == nullptr)
        return E_FAIL;
    return diff.RunWithSources(source1, source2, options, result);
}

// Re-parses each document to tell which one failed and why; one line per distinct problem.
int ReportFailure(const std::vector<Document>& documents, HRESULT status)
{
    std::string previous;
    for (const Document& document : documents)
    {
        const std::string problem = FindDocumentProblem(document);
        if (!problem.empty() && problem != previous)
            PrintProblem(problem);
        if (!problem.empty())
            previous = problem;
    }
    if (previous.empty())
        PrintProblem("cannot compare " + documents[0].name + " and " + documents[1].name + ": " +
                     (QELFailed(status) ? DescribeStatus(status) : "the documents could not be set up"));
    return kExitTrouble;
}

QELXMLDiffOptions MakeOptions(const CommandLine& line)
{
    return QELXMLDiffOptions(line.ignoreWhiteSpace, line.ignorePrefix, line.ignoreComments, line.ignoreNsAttributes,
                             line.ignoreCData);
}

int Compare(const CommandLine& line)
{
    DocumentSet documents;
    std::string problem;
    if (!documents.Prepare(line.files, problem))
        return Trouble(problem);
    QELXMLDiffOptions options = MakeOptions(line);
    unsigned char result = 0;
    OutputCapture capture;
    if (!capture.Begin(problem))
        return Trouble(problem);
    const HRESULT status = CompareDocuments(documents.Documents()[0], documents.Documents()[1], options, result);
    capture.End();
    // A failure prints no report, whatever result the library left.
    if (QELFailed(status))
        return ReportFailure(documents.Documents(), status);
    CapturedOutput report;
    if (!capture.Forward(line.quiet ? nullptr : stdout, report, problem))
        return Trouble(problem);
    // Result 0 without a report: the library could not even set up the documents.
    if (result == 0 && report.empty)
        return ReportFailure(documents.Documents(), status);
    if (!line.quiet && !report.empty && !report.endsWithLineBreak)
        std::fputc('\n', stdout);
    return FinishOutput(result != 0 ? kExitEqual : kExitDifferent);
}

int RunTool(const std::vector<std::string>& arguments)
{
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action)
    {
    case CommandAction::UsageError: return UsageError(line.problem);
    case CommandAction::Help: std::fputs(kHelpText, stdout); return FinishOutput(kExitEqual);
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
