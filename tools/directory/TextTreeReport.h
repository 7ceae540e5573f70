#pragma once

#include "directory/TreeReport.h"

#include <string>

// The text output of a tree comparison, diff -r style: each differing pair's text under a line
// "qelxmldiff FIRST SECOND", "Only in ROOT: RELPATH" for a file on one side only, problems on standard
// error, and the summary line last; names and counts coloured for a terminal when color is set.
class TextTreeReport : public TreeReport
{
public:
    TextTreeReport(std::string firstRoot, std::string secondRoot, bool headed, bool color);

    void Add(const EntryOutcome& outcome) override;
    int Finish(const TreeTally& tally, double seconds) override;

private:
    std::string _FirstRoot;
    std::string _SecondRoot;
    bool _Headed;
    bool _Color;
};
