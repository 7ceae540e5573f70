#pragma once

#include <string>

// A file name as text output shows it: control characters (a newline, a tab, an escape) written
// as \n, \t, \r or \xHH, so that a name cannot split a report's line or drive the terminal; any
// other byte as it is.
std::string ShownName(const std::string& name);
// ShownName, and each byte that starts no UTF-8 sequence as U+FFFD (as JSON shows it), so that the
// text lists and workflow commands are UTF-8 whatever the file system's names.
std::string ShownUtf8Name(const std::string& name);
