#pragma once

#include "TemporaryFile.h"
#include "directory/TreeReport.h"

#include <ctime>
#include <string>

// A JUnit XML report of a tree comparison: one testsuite named after the two roots, with the start's
// timestamp and the host's name, one testcase per entry (classname its relative directory, or the first
// root's own name at the top; name its file name; file the first document's path, or the second's for
// a file only there), a failure element for a differing pair (its text the pair's list of differences)
// or a file on one side only, an error element for a pair that failed or a directory that could not be
// read. The testcases wait in an unnamed temporary file until the counts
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
    std::string _TopName;
    std::time_t _Started;
    TemporaryFile _Spool;
    std::string _Pending;
    std::string _Problem;
};
