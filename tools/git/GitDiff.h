#pragma once

#include "CommandLine.h"
#include "git/GitDiffOperands.h"

// Compares the two versions git gives an external diff, naming them a/PATH and b/PATH; a new or a
// deleted file is one line ("new file b/PATH", "deleted file a/PATH"), or its JSON line. Exits 0
// whenever the comparison could be made, so that git goes on to the next file, and 2 when a
// version cannot be read.
int CompareGitVersions(const CommandLine& line, const GitDiffOperands& operands);
