#pragma once

#include "CommandLine.h"

#include <string>

// Compares two directory trees file by file (-r DIR1 DIR2), the pairs on a pool of threads, and prints
// the outcomes in the walk's order in the format the command line asks; returns the exit status.
int CompareTrees(const CommandLine& line, const std::string& firstRoot, const std::string& secondRoot);

// Compares what the two operands name: under -r, as diff does, two trees, or a file with the file of
// the same name in a directory; otherwise two documents. Returns the exit status.
int CompareOperands(const CommandLine& line);
