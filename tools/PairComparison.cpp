/*
 * Runs one comparison from command line to exit status. ComparePair prepares the operands, derives
 * the library's options and a PairFormat from the command line, and hands them to
 * CompareDocuments, which compares, formats the text and collects problem lines without printing.
 * The resulting PairOutcome then goes to PrintOutcome or WriteOutcome, the places where output
 * happens. Operands must outlive the formatting step, because the HTML format reads their bytes
 * again after the comparison.
 */
#include "PairComparison.h"

#include "OperandDocument.h"
#include "ShownName.h"
#include "SourceBytes.h"
#include "ToolOutput.h"
#include "WholeFile.h"
#include "output/ClassicText.h"
#include "output/GithubReport.h"
#include "output/HtmlPage.h"
#include "output/JsonReport.h"
#include "output/TextReport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

} // namespace

std::string DocumentProblem(const qelxml::Failure& failure, const std::string& name)
{
    // An empty result tells the caller that no single document is to blame; FailureProblems then
    // writes one line for the pair.
    if (failure.document == 0 || failure.kind == qelxml::FailureKind::OutOfMemory)
        return std::string();
    if (failure.kind == qelxml::FailureKind::CannotRead)
        return name + ": " + failure.message;
    if (failure.kind == qelxml::FailureKind::UnsupportedEncoding)
        return name + ": unsupported encoding (" + failure.message + ")";
    if (failure.line == 0)
        return name + ": " + failure.message;
    return name + ":" + std::to_string(failure.line) + ":" + std::to_string(failure.column) + ": " + failure.message;
}

namespace
{

// Why the comparison failed: one line per document with a problem (the second document is read on
// its own when the first one stopped the comparison), or one line for the pair.
std::vector<std::string> FailureProblems(const Operand& second, const ShownNames& names, const qelxml::Failure& failure)
{
    // Any document number but 2 picks the first name; for 0 the choice does not matter, since
    // DocumentProblem returns an empty string.
    const std::string problem = DocumentProblem(failure, ShownName(failure.document == 2 ? names.second : names.first));
    if (problem.empty())
        return {"cannot compare " + ShownName(names.first) + " and " + ShownName(names.second) + ": " +
                failure.message};
    std::vector<std::string> problems{problem};
    // Only a failure in the first document leaves the second one's state untold, so a failure in
    // the second triggers no extra check.
    if (failure.document == 1)
    {
        const OperandDocument alone(second);
        if (const std::optional<qelxml::Failure> other = qelxml::Check(*alone.document))
        {
            std::string otherProblem = DocumentProblem(*other, ShownName(names.second));
            // The same broken file given twice yields identical lines, and this comparison keeps
            // the second from being printed. An empty text means the second failure was not the
            // document's own.
            if (!otherProblem.empty() && otherProblem != problem)
                problems.push_back(std::move(otherProblem));
        }
    }
    return problems;
}

int ExitStatus(qelxml::Verdict verdict)
{
    // Failed leaves the switch and shares the trouble status with any value that has no case here.
    switch (verdict)
    {
    case qelxml::Verdict::Equivalent: return kExitEqual;
    case qelxml::Verdict::Different: return kExitDifferent;
    case qelxml::Verdict::Failed: break;
    }
    return kExitTrouble;
}

// Where the list cuts a long node unless --width says.
constexpr std::size_t kListWidth = 200;

bool UsesColor(ColorWhen when)
{
    // An explicit choice wins over both the environment and the terminal check.
    if (when != ColorWhen::Auto)
        return when == ColorWhen::Always;
    // NO_COLOR counts only when it is not empty; even then it affects nothing but the automatic
    // choice.
    const char* noColor = std::getenv("NO_COLOR");
    return (noColor == nullptr || *noColor == '\0') && isatty(STDOUT_FILENO) == 1;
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
    // The page shows every difference unless --max says.
    const std::optional<std::size_t> maxDifferences = line.format == OutputFormat::Html
                                                          ? std::optional<std::size_t>(line.maxDifferences.value_or(0))
                                                          : line.maxDifferences;
    // Without --max this is 1, or 0 for the HTML page, where 0 stands for no limit.
    options.maxDifferences = maxDifferences.value_or(1);
    // --max N is the head of --all, for N = 1 too.
    options.alignTrees = maxDifferences.has_value();
    options.ignore = line.ignore;
    for (const auto& [pattern, key] : line.unordered)
        options.unordered.push_back({pattern, key});
    options.namespaces = line.namespaces;
    options.trim = line.trim;
    options.normalizeSpace = line.normalizeSpace;
    options.numericTolerance = line.numericTolerance;
    options.placeholders = line.placeholders;
    return options;
}

PairFormat SelectPairFormat(const CommandLine& line)
{
    PairFormat format;
    format.headed = line.format != OutputFormat::Json && line.format != OutputFormat::Github;
    format.color = line.format == OutputFormat::Text && UsesColor(line.color);
    // Quiet is tested first, so under -q even the HTML format sets no sourced function and the
    // documents' bytes are not read again for a page. Exactly one of report and sourced is set on
    // every path; callers must test sourced first, since calling an empty std::function throws.
    if (line.quiet)
        format.report = [](const qelxml::Comparison&) { return std::string(); };
    else if (line.format == OutputFormat::Html)
        format.sourced = [options = MakeOptions(line)](const qelxml::Comparison& comparison, const Operand& first,
                                                       const Operand& second)
        { return HtmlPage(comparison, options, OperandBytes(first), OperandBytes(second)); };
    else if (line.format == OutputFormat::Json)
        format.report = [](const qelxml::Comparison& comparison)
        { return JsonReport(comparison, comparison.firstName, comparison.secondName); };
    else if (line.format == OutputFormat::Github)
        format.report = [width = line.width.value_or(kListWidth)](const qelxml::Comparison& comparison)
        { return GithubReport(comparison, comparison.firstName, comparison.secondName, width); };
    else if (line.maxDifferences)
        format.report =
            [style = TextStyle{line.width.value_or(kListWidth), format.color}](const qelxml::Comparison& comparison)
        {
            // An equivalent pair is silent, as diff is.
            if (comparison.verdict != qelxml::Verdict::Different)
                return std::string();
            // Names are escaped here because the text goes to a terminal or a line-based list; the
            // JSON and GitHub branches pass them on unescaped to their own writers.
            return TextReport(comparison, ShownUtf8Name(comparison.firstName), ShownUtf8Name(comparison.secondName),
                              style);
        };
    else
        // Without --width the classic report is not cut.
        format.report = [style = TextStyle{line.width.value_or(0), format.color}](const qelxml::Comparison& comparison)
        { return ClassicText(comparison, style); };
    return format;
}

PairOutcome CompareDocuments(const Operand& first, const Operand& second, const qelxml::Options& options,
                             const PairFormat& format, const std::optional<ShownNames>& shownNames)
{
    const ShownNames names = shownNames.value_or(ShownNames{first.name, second.name});
    // The lambda's scope destroys both OperandDocuments, with their readers, as soon as Compare
    // returns, before any formatting starts.
    qelxml::Comparison comparison = [&]
    {
        const OperandDocument firstDocument(first);
        const OperandDocument secondDocument(second);
        return qelxml::Compare(*firstDocument.document, *secondDocument.document, options);
    }();
    // Set before the format runs, because the report functions take their names from the
    // comparison. Without shownNames these are the operands' own names; with them, a temporary
    // file appears under the name the caller chose.
    comparison.firstName = names.first;
    comparison.secondName = names.second;
    if (comparison.failure && comparison.failure->document != 0)
        comparison.failure->name = comparison.failure->document == 1 ? names.first : names.second;
    PairOutcome outcome;
    outcome.verdict = comparison.verdict;
    outcome.exitCode = ExitStatus(comparison.verdict);
    outcome.differences = comparison.differences.size();
    // For sourced formats the original operands are passed, not the shown names, since the bytes
    // must come from the real path or origin.
    outcome.out = format.sourced ? format.sourced(comparison, first, second) : format.report(comparison);
    // Relies on failure being set whenever the verdict is Failed, as the optional is dereferenced
    // unchecked.
    if (comparison.verdict == qelxml::Verdict::Failed)
        outcome.problems = FailureProblems(second, names, *comparison.failure);
    return outcome;
}

int WriteOutcome(const PairOutcome& outcome, const std::string& path)
{
    // Written whole once the comparison is done, so that an operand named as the output is read
    // before it is replaced, and a failure that made no report leaves the file as it was.
    std::string problem;
    // Only empty text together with trouble skips the write. An equivalent pair with empty text
    // still writes, so the file becomes empty rather than keeping an older report.
    const bool written =
        (outcome.out.empty() && outcome.exitCode == kExitTrouble) || WriteWholeFile(path, outcome.out, problem);
    for (const std::string& line : outcome.problems)
        PrintProblem(line);
    // The problem lines come out before this either way; a failed write then replaces the
    // comparison's status, so even an equal pair ends in trouble.
    return written ? outcome.exitCode : Trouble("cannot write " + problem);
}

int PrintOutcome(const PairOutcome& outcome)
{
    std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
    // Standard output is buffered, so without this flush the problem lines could appear ahead of
    // the report when both go to one place.
    if (!outcome.problems.empty())
        std::fflush(stdout);
    for (const std::string& problem : outcome.problems)
        PrintProblem(problem);
    return FinishOutput(outcome.exitCode);
}

int ComparePair(const CommandLine& line)
{
    OperandSet documents;
    std::string problem;
    if (!documents.Prepare(line.files, problem))
        return Trouble(problem);
    // Indexes 0 and 1 below need line.files to hold at least two names.
    const std::vector<Operand>& operands = documents.Operands();
    // A local copy, so that the thread count can be lowered for a shared origin without changing
    // what the command line asked for.
    qelxml::Options options = MakeOptions(line);
    // One stream given twice is read through one spool, which serves one thread at a time.
    if (operands[0].origin != nullptr && operands[0].origin == operands[1].origin)
        options.threads = 1;
    const PairOutcome outcome = CompareDocuments(operands[0], operands[1], options, SelectPairFormat(line));
    // Never under -q, which writes no report, so that no empty file stands for one.
    if (line.quiet || line.output.empty())
        return PrintOutcome(outcome);
    return WriteOutcome(outcome, line.output);
}

std::vector<std::string> ProblemsOfFailure(const Operand& first, const Operand& second, const qelxml::Failure& failure)
{
    // The first operand supplies only its name; the second may be read again to find its own
    // problem.
    return FailureProblems(second, ShownNames{first.name, second.name}, failure);
}
