#pragma once

#include "directory/TreeReport.h"
#include "output/HtmlIndex.h"

#include <string>
#include <vector>

// The page output of a tree comparison: in the output directory, index.html with one row per entry
// and, below pages/, the page of each pair that differs. Nothing goes to standard output; problems
// go to standard error as in the other outputs, and so does a page or an index that cannot be written.
class HtmlTreeReport : public TreeReport
{
public:
    HtmlTreeReport(std::string firstRoot, std::string secondRoot, std::string directory);

    void Add(const EntryOutcome& outcome) override;
    int Finish(const TreeTally& tally, double seconds) override;

private:
    // Writes text to the file at relativePath below the directory, making its folders; false when it
    // could not, with the problem told.
    bool WriteBelow(const std::string& relativePath, const std::string& text);

    std::string _FirstRoot;
    std::string _SecondRoot;
    std::string _Directory;
    std::vector<IndexRow> _Rows;
    bool _WriteFailed = false;
};
