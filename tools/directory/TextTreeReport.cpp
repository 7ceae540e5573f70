#include "directory/TextTreeReport.h"

#include "ShownName.h"
#include "ToolOutput.h"

#include <cstdio>
#include <utility>

TextTreeReport::TextTreeReport(std::string firstRoot, std::string secondRoot, bool headed)
    : _FirstRoot(std::move(firstRoot)), _SecondRoot(std::move(secondRoot)), _Headed(headed)
{
}

void TextTreeReport::Add(const EntryOutcome& outcome)
{
    const TreeEntry& entry = outcome.entry;
    switch (entry.kind)
    {
    case TreeEntry::Kind::OnlyInFirst:
        std::printf("Only in %s: %s\n", ShownName(_FirstRoot).c_str(), ShownName(entry.relativePath).c_str());
        return;
    case TreeEntry::Kind::OnlyInSecond:
        std::printf("Only in %s: %s\n", ShownName(_SecondRoot).c_str(), ShownName(entry.relativePath).c_str());
        return;
    case TreeEntry::Kind::Pair:
    case TreeEntry::Kind::Unreadable: break;
    }
    if (_Headed && outcome.pair.verdict == qelxml::Verdict::Different && entry.kind == TreeEntry::Kind::Pair)
        std::printf("qelxmldiff %s %s\n", ShownName(JoinPath(_FirstRoot, entry.relativePath)).c_str(),
                    ShownName(JoinPath(_SecondRoot, entry.relativePath)).c_str());
    // A list of differences says "0 differences" for an equivalent pair: not worth a line here.
    if (outcome.pair.verdict != qelxml::Verdict::Equivalent)
        std::fwrite(outcome.pair.out.data(), 1, outcome.pair.out.size(), stdout);
    if (outcome.pair.problems.empty())
        return;
    // Keeps the problem lines beside the pair on a terminal that shows both streams.
    std::fflush(stdout);
    for (const std::string& problem : outcome.pair.problems)
        PrintProblem(problem);
}

int TextTreeReport::Finish(const TreeTally& tally, double)
{
    std::printf("%s\n", tally.Summary().c_str());
    return FinishOutput(tally.ExitStatus());
}
