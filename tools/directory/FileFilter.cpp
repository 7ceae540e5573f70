/*
 * Decides by glob patterns which files and directories of a tree are taken; an exclude match
 * overrides an include match.
 */
#include "directory/FileFilter.h"

#include <fnmatch.h>
#include <utility>

FileFilter::FileFilter(std::vector<std::string> includes, std::vector<std::string> excludes)
    : _Includes(std::move(includes)), _Excludes(std::move(excludes))
{
    // Without this default an empty include list would match no file.
    if (_Includes.empty())
        _Includes.emplace_back("*.xml");
}

bool FileFilter::TakesFile(const std::string& name, const std::string& relativePath) const
{
    return AnyMatches(_Includes, name, relativePath) && !AnyMatches(_Excludes, name, relativePath);
}

bool FileFilter::TakesDirectory(const std::string& name, const std::string& relativePath) const
{
    return !AnyMatches(_Excludes, name, relativePath);
}

bool FileFilter::AnyMatches(const std::vector<std::string>& patterns, const std::string& name,
                            const std::string& relativePath)
{
    for (const std::string& pattern : patterns)
        if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0 || fnmatch(pattern.c_str(), relativePath.c_str(), 0) == 0)
            return true;
    return false;
}
