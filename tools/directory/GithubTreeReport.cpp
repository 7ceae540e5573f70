/*
 * Turns each outcome of a tree comparison into GitHub workflow commands on standard output as it
 * arrives. Pairs bring text that is already formatted, while one-sided files and unreadable
 * directories get their command here. Finish ends the output with the summary and yields the exit
 * status.
 */
#include "directory/GithubTreeReport.h"

#include "ToolOutput.h"
#include "output/GithubReport.h"

#include <cstdio>
#include <utility>

GithubTreeReport::GithubTreeReport(std::string firstRoot, std::string secondRoot)
    : _FirstRoot(std::move(firstRoot)), _SecondRoot(std::move(secondRoot))
{
}

void GithubTreeReport::Add(const EntryOutcome& outcome)
{
    const TreeEntry& entry = outcome.entry;
    std::string text;
    switch (entry.kind)
    {
    case TreeEntry::Kind::OnlyInFirst:
    case TreeEntry::Kind::OnlyInSecond:
    {
        const std::string& root = entry.kind == TreeEntry::Kind::OnlyInFirst ? _FirstRoot : _SecondRoot;
        // Property and message are escaped by different functions, because a workflow command's
        // properties reserve more characters than its message.
        text = "::error file=" + GithubProperty(JoinPath(root, entry.relativePath)) +
               ",title=only-on-one-side::" + GithubMessage("Only in " + root + ": " + entry.relativePath) + "\n";
        break;
    }
    case TreeEntry::Kind::Unreadable: text = "::error title=failed::" + GithubMessage(entry.problem) + "\n"; break;
    case TreeEntry::Kind::Pair: text = outcome.pair.out; break;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (outcome.pair.problems.empty())
        return;
    // Brings the commands out before their problems where both streams share one log.
    std::fflush(stdout);
    for (const std::string& problem : outcome.pair.problems)
        PrintProblem(problem);
}

int GithubTreeReport::Finish(const TreeTally& tally, double)
{
    std::printf("%s\n", tally.Summary().c_str());
    return FinishOutput(tally.ExitStatus());
}
