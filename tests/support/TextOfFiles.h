#pragma once

#include <string>
#include <vector>

// The bytes of the file at path; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The lines of text, without their line ends.
std::vector<std::string> LinesOf(const std::string& text);
