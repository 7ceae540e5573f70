#pragma once

#include <string>

// Writes bytes to path through a temporary file beside it, renamed over it once whole, so that a
// failure never leaves a half-written file (a file there keeps its permissions). False with problem
// set when it could not. A path that names no regular file (a device, a pipe) is written through.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& problem);
