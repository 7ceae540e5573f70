/*
 * Decides which files and directories a tree comparison visits by matching shell globs against
 * both the bare name and the relative path. Files need an include match and no exclude match;
 * directories are tested against the excludes alone, since include patterns describe files.
 */
#include "directory/FileFilter.h"

#include <fnmatch.h>
#include <utility>

const std::vector<std::string>& FileFilter::CommonXmlExtensions()
{
    static const std::vector<std::string> extensions = {
        "xml",    "svg",    "xsd",     "xsl",   "xslt",    "wsdl",   "xhtml",      "rss", "atom",  "plist", "csproj",
        "vbproj", "fsproj", "vcxproj", "props", "targets", "nuspec", "resx",       "xlf", "xliff", "xaml",  "kml",
        "gpx",    "gml",    "rdf",     "opml",  "xspf",    "xib",    "storyboard", "wxs", "xul"};
    return extensions;
}

FileFilter::FileFilter(std::vector<std::string> includes, std::vector<std::string> excludes)
    : _Includes(std::move(includes)), _Excludes(std::move(excludes))
{
    if (!_Includes.empty())
        return;
    // Reached when no include pattern was given. Patterns from the caller keep their case, so
    // "*.xml" given explicitly does not take "A.XML", while the default does.
    for (const std::string& extension : CommonXmlExtensions())
        _Includes.push_back("*." + extension);
    _IncludeFlags = FNM_CASEFOLD;
}

bool FileFilter::TakesFile(const std::string& name, const std::string& relativePath) const
{
    return AnyMatches(_Includes, name, relativePath, _IncludeFlags) && !AnyMatches(_Excludes, name, relativePath, 0);
}

bool FileFilter::TakesDirectory(const std::string& name, const std::string& relativePath) const
{
    return !AnyMatches(_Excludes, name, relativePath, 0);
}

bool FileFilter::AnyMatches(const std::vector<std::string>& patterns, const std::string& name,
                            const std::string& relativePath, int flags)
{
    for (const std::string& pattern : patterns)
        if (fnmatch(pattern.c_str(), name.c_str(), flags) == 0 ||
            fnmatch(pattern.c_str(), relativePath.c_str(), flags) == 0)
            return true;
    return false;
}
