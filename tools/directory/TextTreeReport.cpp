/*
 * Prints a tree comparison for people to read, one outcome at a time. A one-sided file takes a
 * single line and returns at once; pairs and unreadable directories go on to the shared tail,
 * which prints an optional heading, the formatted output and then the problems. Names pass through
 * ShownUtf8Name before they are painted, so the color codes are added to the finished name. Finish
 * prints the summary and returns the exit status.
 */
#include "directory/TextTreeReport.h"

#include "ShownName.h"
#include "ToolOutput.h"
#include "output/Paint.h"

#include <cstdio>
#include <utility>

TextTreeReport::TextTreeReport(std::string firstRoot, std::string secondRoot, bool headed, bool color)
    : _FirstRoot(std::move(firstRoot)), _SecondRoot(std::move(secondRoot)), _Headed(headed), _Color(color)
{
}

void TextTreeReport::Add(const EntryOutcome& outcome)
{
    const TreeEntry& entry = outcome.entry;
    switch (entry.kind)
    {
    case TreeEntry::Kind::OnlyInFirst:
        std::printf("Only in %s: %s\n", paint::Painted(ShownUtf8Name(_FirstRoot), paint::kRed, _Color).c_str(),
                    ShownUtf8Name(entry.relativePath).c_str());
        return;
    case TreeEntry::Kind::OnlyInSecond:
        std::printf("Only in %s: %s\n", paint::Painted(ShownUtf8Name(_SecondRoot), paint::kGreen, _Color).c_str(),
                    ShownUtf8Name(entry.relativePath).c_str());
        return;
    case TreeEntry::Kind::Pair:
    // An unreadable directory has no line of its own here; what it reports comes from the
    // outcome's output and problems below.
    case TreeEntry::Kind::Unreadable: break;
    }
    // The kind is tested too because an unreadable directory also reaches this point, and the
    // heading names two compared files. A failed pair gets no heading.
    if (_Headed && outcome.pair.verdict == qelxml::Verdict::Different && entry.kind == TreeEntry::Kind::Pair)
        std::printf(
            "qelxmldiff %s %s\n",
            paint::Painted(ShownUtf8Name(JoinPath(_FirstRoot, entry.relativePath)), paint::kBold, _Color).c_str(),
            paint::Painted(ShownUtf8Name(JoinPath(_SecondRoot, entry.relativePath)), paint::kBold, _Color).c_str());
    // An equivalent pair shows nothing here, whatever the format gave it.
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
    // The summary comes after all outcomes, and FinishOutput then flushes it with the rest.
    std::printf("%s\n", paint::Painted(tally.Summary(), paint::kBold, _Color).c_str());
    return FinishOutput(tally.ExitStatus());
}
