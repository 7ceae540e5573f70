#pragma once

#include "directory/TreeReport.h"

#include <string>

// The workflow commands of a tree comparison (--format=github): each pair's commands, one command
// for a file on one side only (at that file) and one for a directory that could not be read,
// problems on standard error as in the text output, and the summary line last, for the log.
class GithubTreeReport : public TreeReport
{
public:
    GithubTreeReport(std::string firstRoot, std::string secondRoot);

    void Add(const EntryOutcome& outcome) override;
    int Finish(const TreeTally& tally, double seconds) override;

private:
    std::string _FirstRoot;
    std::string _SecondRoot;
};
