#pragma once

#include <string>
#include <vector>

// Which files of a tree are compared: those whose name or relative path matches an include pattern
// (when none is given, a name ending in one of kCommonXmlExtensions, in any case) and no exclude
// pattern. An exclude pattern also leaves out a directory with everything below it. Patterns are
// shell globs (fnmatch, '*' matching '/' too).
class FileFilter
{
public:
    // The extensions of files that are commonly XML, without their dots, in the order --help lists them.
    static const std::vector<std::string>& CommonXmlExtensions();

    FileFilter(std::vector<std::string> includes, std::vector<std::string> excludes);

    bool TakesFile(const std::string& name, const std::string& relativePath) const;
    bool TakesDirectory(const std::string& name, const std::string& relativePath) const;

private:
    static bool AnyMatches(const std::vector<std::string>& patterns, const std::string& name,
                           const std::string& relativePath, int flags);

    std::vector<std::string> _Includes;
    std::vector<std::string> _Excludes;
    // The default patterns match in any case: Foo.XML and Strings.RESX are XML too.
    int _IncludeFlags = 0;
};
