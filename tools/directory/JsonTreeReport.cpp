/*
 * Writes a tree comparison as one JSON object per line while the outcomes arrive. One-sided files
 * and unreadable directories get an object built here, and a pair that is not equivalent passes on
 * the line its own comparison made. Finish adds the counts as the last object and returns the exit
 * status.
 */
#include "directory/JsonTreeReport.h"

#include "ToolOutput.h"
#include "output/JsonReport.h"

#include <cstdio>
#include <utility>

JsonTreeReport::JsonTreeReport(std::string firstRoot, std::string secondRoot)
    : _FirstRoot(std::move(firstRoot)), _SecondRoot(std::move(secondRoot))
{
}

void JsonTreeReport::Add(const EntryOutcome& outcome)
{
    const TreeEntry& entry = outcome.entry;
    // Left without its closing brace, so that each case can add its verdict and close the object.
    const std::string names = "{\"first\":" + JsonString(JoinPath(_FirstRoot, entry.relativePath)) +
                              ",\"second\":" + JsonString(JoinPath(_SecondRoot, entry.relativePath));
    std::string line;
    switch (entry.kind)
    {
    case TreeEntry::Kind::OnlyInFirst: line = names + ",\"verdict\":\"only-in-first\"}\n"; break;
    case TreeEntry::Kind::OnlyInSecond: line = names + ",\"verdict\":\"only-in-second\"}\n"; break;
    case TreeEntry::Kind::Unreadable:
        line = names + ",\"verdict\":\"failed\",\"failure\":{\"message\":" + JsonString(entry.problem) + "}}\n";
        break;
    case TreeEntry::Kind::Pair:
        // For an equivalent pair the line stays empty and nothing is written; it shows up in the
        // final counts alone.
        if (outcome.pair.verdict != qelxml::Verdict::Equivalent)
            line = outcome.pair.out;
        break;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    if (outcome.pair.problems.empty())
        return;
    // Brings the line out before its problems where both streams go to one place.
    std::fflush(stdout);
    for (const std::string& problem : outcome.pair.problems)
        PrintProblem(problem);
}

int JsonTreeReport::Finish(const TreeTally& tally, double)
{
    std::printf("{\"pairs\":%zu,\"equivalent\":%zu,\"different\":%zu,\"failed\":%zu,\"onlyOnOneSide\":%zu",
                tally.Total(), tally.equivalent, tally.different, tally.failed, tally.onlyOnOneSide);
    // The object is still open here, so this count can be added, and it appears only when
    // something was left out.
    if (tally.leftOut > 0)
        std::printf(",\"leftOut\":%zu", tally.leftOut);
    std::printf("}\n");
    return FinishOutput(tally.ExitStatus());
}
