#include "PairComparison.h"

#include "Documents.h"
#include "JsonReport.h"
#include "OriginStream.h"
#include "TextReport.h"
#include "ToolOutput.h"

#include "QELStatus.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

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

bool UsesColor(ColorWhen when)
{
    if (when != ColorWhen::Auto)
        return when == ColorWhen::Always;
    const char* noColor = std::getenv("NO_COLOR");
    return (noColor == nullptr || *noColor == '\0') && isatty(STDOUT_FILENO) == 1;
}

// The report of a comparison that did not fail, as the command line asks for it.
std::string ReportOf(const qelxml::Comparison& comparison, const CommandLine& line)
{
    if (line.format == OutputFormat::Json)
        return JsonReport(comparison, comparison.firstName, comparison.secondName);
    if (line.maxDifferences)
        return TextReport(comparison, comparison.firstName, comparison.secondName,
                          TextStyle{line.width, UsesColor(line.color)});
    if (comparison.verdict != qelxml::Verdict::Different)
        return std::string();
    std::string report = comparison.ClassicReport();
    if (!report.empty() && report.back() != '\n')
        report += '\n';
    return report;
}

} // namespace

qelxml::Options MakeOptions(const CommandLine& line)
{
    qelxml::Options options;
    options.ignoreWhitespace = line.ignoreWhiteSpace;
    options.ignorePrefix = line.ignorePrefix;
    options.ignoreComments = line.ignoreComments;
    options.ignoreNsAttributes = line.ignoreNsAttributes;
    options.ignoreCData = line.ignoreCData;
    options.threads = line.threads;
    options.maxDifferences = line.maxDifferences.value_or(1);
    options.ignore = line.ignore;
    for (const auto& [pattern, key] : line.unordered)
        options.unordered.push_back({pattern, key});
    options.trim = line.trim;
    options.normalizeSpace = line.normalizeSpace;
    options.numericTolerance = line.numericTolerance;
    return options;
}

int ComparePair(const CommandLine& line)
{
    DocumentSet documents;
    std::string problem;
    if (!documents.Prepare(line.files, problem))
        return Trouble(problem);
    const std::vector<Document>& operands = documents.Documents();
    const qelxml::Comparison comparison = [&] {
        const OperandDocument first(operands[0]);
        const OperandDocument second(operands[1]);
        qelxml::Options options = MakeOptions(line);
        // One stream given twice is read through one spool, which serves one thread at a time.
        if (operands[0].origin != nullptr && operands[0].origin == operands[1].origin)
            options.threads = 1;
        return qelxml::Compare(*first.document, *second.document, options);
    }();
    if (comparison.verdict == qelxml::Verdict::Failed)
    {
        if (!line.quiet && line.format == OutputFormat::Json)
            std::fputs(JsonReport(comparison, comparison.firstName, comparison.secondName).c_str(), stdout);
        return FinishOutput(ReportFailure(operands, *comparison.failure));
    }
    if (!line.quiet)
    {
        const std::string report = ReportOf(comparison, line);
        std::fwrite(report.data(), 1, report.size(), stdout);
    }
    return FinishOutput(comparison.verdict == qelxml::Verdict::Equivalent ? kExitEqual : kExitDifferent);
}

