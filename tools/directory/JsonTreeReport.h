#pragma once

#include "directory/TreeReport.h"

#include <string>

// The JSON Lines output of a tree comparison: the JSON line of each pair that differs or failed, a line
// {"first":...,"second":...,"verdict":"only-in-first"} (or "only-in-second") for a file on one side
// only, and the counts last: {"pairs":N,"equivalent":E,"different":D,"failed":F,"onlyOnOneSide":O}.
// Problems go to standard error as in the text output.
class JsonTreeReport : public TreeReport
{
public:
    JsonTreeReport(std::string firstRoot, std::string secondRoot);

    void Add(const EntryOutcome& outcome) override;
    int Finish(const TreeTally& tally, double seconds) override;

private:
    std::string _FirstRoot;
    std::string _SecondRoot;
};
