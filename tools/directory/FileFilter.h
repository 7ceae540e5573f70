#pragma once

#include <string>
#include <vector>

// Which files of a tree are compared: those whose name or relative path matches an include pattern
// (*.xml when none is given) and no exclude pattern. An exclude pattern also leaves out a directory
// with everything below it. Patterns are shell globs (fnmatch, '*' matching '/' too).
class FileFilter
{
public:
    FileFilter(std::vector<std::string> includes, std::vector<std::string> excludes);

    bool TakesFile(const std::string& name, const std::string& relativePath) const;
    bool TakesDirectory(const std::string& name, const std::string& relativePath) const;

private:
    static bool AnyMatches(const std::vector<std::string>& patterns, const std::string& name,
                           const std::string& relativePath);

    std::vector<std::string> _Includes;
    std::vector<std::string> _Excludes;
};
