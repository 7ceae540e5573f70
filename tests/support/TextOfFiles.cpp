/*
 * Reads files in binary mode, so bytes arrive untranslated, and splits text at newlines.
 */
#include "support/TextOfFiles.h"

#include <fstream>
#include <sstream>

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // "a\n\nb\n" gives "a", "" and "b"; the last newline adds no line.
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}
