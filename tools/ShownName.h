#pragma once

#include <string>

// A file name as text output shows it: control characters (a newline, a tab, an escape) written
// as \n, \t, \r or \xHH, so that a name cannot split a report's line or drive the terminal; any
// other byte as it is.
std::string ShownName(const std::string& name);
