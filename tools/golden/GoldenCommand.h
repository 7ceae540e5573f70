#pragma once

#include "CommandLine.h"

// --update FILE1 FILE2: FILE1 is a golden file, rewritten with FILE2 (its placeholders kept) when
// they differ; prints the differences as a comparison would, tells the update on standard error, and
// returns the exit status: 0 unless something could not be read or written.
int UpdateGolden(const CommandLine& line);
