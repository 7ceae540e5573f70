#pragma once

#include "TemporaryFile.h"
#include "directory/TreeReport.h"

#include <string>

// A JUnit XML report of a tree comparison: one testsuite named after the two roots, one testcase per
// entry (classname its relative directory, name its file name), a failure element for a differing pair
// (its text the pair's report) or a file on one side only, an error element for a pair that failed or
// a directory that could not be read. The testcases wait in an unnamed temporary file until the counts
// for the testsuite's attributes are known, so memory does not grow with the tree.
class JUnitReport : public TreeReport
{
public:
    JUnitReport(std::string firstRoot, std::string secondRoot);

    void Add(const EntryOutcome& outcome) override;
    int Finish(const TreeTally& tally, double seconds) override;

private:
    std::string Testcase(const EntryOutcome& outcome) const;
    void Spool(const std::string& text);
    bool FlushSpool();
    bool CopySpoolToOutput();

    std::string _FirstRoot;
    std::string _SecondRoot;
    TemporaryFile _Spool;
    std::string _Pending;
    std::string _Problem;
};
