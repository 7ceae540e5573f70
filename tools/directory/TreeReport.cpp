/*
 * Counts outcomes one by one as they are reported, then derives the exit status and the summary
 * line from the totals.
 */
#include "directory/TreeReport.h"

#include "ToolOutput.h"

void TreeTally::Count(const EntryOutcome& outcome)
{
    // An entry that is not a pair returns from this switch, so its verdict is not looked at and it
    // is counted once.
    switch (outcome.entry.kind)
    {
    case TreeEntry::Kind::OnlyInFirst:
    case TreeEntry::Kind::OnlyInSecond: ++onlyOnOneSide; return;
    case TreeEntry::Kind::Unreadable: ++failed; return;
    case TreeEntry::Kind::Pair: break;
    }
    switch (outcome.pair.verdict)
    {
    case qelxml::Verdict::Equivalent: ++equivalent; break;
    case qelxml::Verdict::Different: ++different; break;
    case qelxml::Verdict::Failed: ++failed; break;
    }
}

int TreeTally::ExitStatus() const noexcept
{
    // Trouble outranks a difference: with failed at 1 and different at 3 the result is
    // kExitTrouble, not kExitDifferent.
    if (failed > 0 || NothingCompared())
        return kExitTrouble;
    return different > 0 || onlyOnOneSide > 0 ? kExitDifferent : kExitEqual;
}

std::string TreeTally::Summary() const
{
    return std::to_string(Total()) + " pairs: " + std::to_string(equivalent) + " equivalent, " +
           std::to_string(different) + " different, " + std::to_string(failed) + " failed, " +
           std::to_string(onlyOnOneSide) + " only on one side" +
           (leftOut > 0 ? ", " + std::to_string(leftOut) + " left out by --include/--exclude" : std::string());
}
