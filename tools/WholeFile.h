#pragma once

#include <string>

// Writes bytes to path through a temporary file beside it, renamed over it once whole, so that a
// failure never leaves a half-written file (a file there keeps its permissions). False with problem
// set when it could not. A path that names no regular file (a device, a pipe) is written through.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& problem);

// The file that output to path replaces: path itself, or the file a symbolic link there names.
std::string ReplacedFileOf(const std::string& path);
// Makes a temporary file beside replaced (ReplacedFileOf's), with the mode replaced has or a new
// file would get, for writing that is then renamed over replaced: its descriptor, or -1 with
// problem set (naming given) when it cannot be made.
int CreateReplacement(const std::string& given, const std::string& replaced, std::string& temporary,
                      std::string& problem);
