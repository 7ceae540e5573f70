#include "git/GitDiff.h"

#include "PairComparison.h"
#include "ShownName.h"
#include "ToolOutput.h"
#include "output/GithubReport.h"
#include "output/JsonReport.h"

#include <QelXmlTools/Compare.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

bool CanOpen(const std::string& file)
{
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr)
        return false;
    std::fclose(stream);
    return true;
}

// The one version of a new or a deleted file is not compared with anything, so it is not parsed:
// a version that is not well-formed is still a new or a deleted file, and git goes on past it.
int ReportOneSide(const CommandLine& line, const GitDiffOperands& operands)
{
    const bool added = operands.OldMissing();
    const std::string& file = added ? operands.newFile : operands.oldFile;
    const std::string name = added ? operands.NewName() : operands.OldName();
    if (!CanOpen(file))
        return Trouble("cannot read " + name + ": " + std::strerror(errno));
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
        text = (added ? "new file " : "deleted file ") + ShownUtf8Name(name) + "\n";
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
