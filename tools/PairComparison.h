#pragma once

#include "CommandLine.h"

#include <QelXmlTools/Compare.h>

// The comparison's options as the command line sets them.
qelxml::Options MakeOptions(const CommandLine& line);

// Compares the two operands of line and prints the outcome; returns the exit status.
int ComparePair(const CommandLine& line);
