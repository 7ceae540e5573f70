#include "git/GitDiff.h"

#include "PairComparison.h"
#include "ToolOutput.h"
#include "output/GithubReport.h"
#include "output/JsonReport.h"

#include <QelXmlTools/Compare.h>

#include <cstdio>
#include <optional>
#include <string>

namespace
{

// The one version of a new or a deleted file: read alone, so that a broken one is told.
int ReportOneSide(const CommandLine& line, const GitDiffOperands& operands)
{
    const bool added = operands.OldMissing();
    const std::string& file = added ? operands.newFile : operands.oldFile;
    const std::string name = added ? operands.NewName() : operands.OldName();
    if (const std::optional<qelxml::Failure> failure = qelxml::Check(qelxml::Document::File(file)))
    {
        const std::string problem = DocumentProblem(*failure, name);
        return Trouble(problem.empty() ? "cannot read " + name + ": " + failure->message : problem);
    }
    std::string text;
    if (line.quiet)
        text.clear();
    else if (line.format == OutputFormat::Github)
        text = "::error file=" + GithubProperty(name) + ",title=" + (added ? "only-in-second" : "only-in-first") +
               "::" + GithubMessage((added ? "new file " : "deleted file ") + name) + "\n";
    else if (line.format == OutputFormat::Json)
        text = "{\"first\":" + JsonString(operands.OldName()) + ",\"second\":" + JsonString(operands.NewName()) +
               ",\"verdict\":\"" + (added ? "only-in-second" : "only-in-first") + "\"}\n";
    else
        text = (added ? "new file " : "deleted file ") + name + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    return FinishOutput(kExitEqual);
}

} // namespace

int CompareGitVersions(const CommandLine& line, const GitDiffOperands& operands)
{
    if (line.format == OutputFormat::JUnit)
        return Trouble("--format=junit needs -r and two directories");
    if (line.format == OutputFormat::Patch)
        return Trouble("--format=patch compares two files, not git's versions");
    if (line.update)
        return Trouble("--update compares two files, not git's versions");
    // Git runs the tool once per file into one stream: pages back to back would make no page.
    if (line.format == OutputFormat::Html)
        return Trouble("--format=html makes a page of two files, not of git's versions");
    if (operands.OldMissing() && operands.NewMissing())
        return FinishOutput(kExitEqual);
    if (operands.OldMissing() || operands.NewMissing())
        return ReportOneSide(line, operands);
    const Operand first{operands.oldFile, nullptr};
    const Operand second{operands.newFile, nullptr};
    PairOutcome outcome = CompareDocuments(first, second, MakeOptions(line), SelectPairFormat(line),
                                           ShownNames{operands.OldName(), operands.NewName()});
    // Git stops at an external diff that does not exit 0: a difference is what it asked for. A file
    // whose versions are equivalent shows nothing, as a file without changes does.
    if (outcome.verdict == qelxml::Verdict::Different)
        outcome.exitCode = kExitEqual;
    if (outcome.verdict == qelxml::Verdict::Equivalent)
        outcome.out.clear();
    return PrintOutcome(outcome);
}
