#pragma once

#include <QelXmlTools/Compare.h>
#include <QelXmlTools/Edits.h>

#include <istream>
#include <string>
#include <vector>

// A patch as qelxmldiff writes it: JSON Lines, a first line naming the format, its version and the
// options the edits were found under, then one edit per line in document order of the base:
//   {"format":"qelxmldiff-patch","version":1,"base":A,"other":B,"options":{...}}
//   {"edit":"set-attribute","target":"/r[1]/i[@id='7']","attribute":"q","old":"1","new":"2","range":[10,31]}
struct PatchFile
{
    qelxml::Options options;
    std::vector<qelxml::Edit> edits;
};

// The first line, newline included.
std::string PatchHeader(const qelxml::Options& options, const std::string& base, const std::string& other);
// One edit's line, newline included.
std::string PatchLine(const qelxml::Edit& edit);
// Reads a patch; false with problem ("LINE: why") for a line that is not one of a patch.
bool ReadPatch(std::istream& in, PatchFile& patch, std::string& problem);
