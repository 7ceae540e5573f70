/*
 * Walks two directory trees in step, depth first, with a stack of levels in place of recursion.
 * Enter lists a directory on each side that has it, merges the two sorted lists into one level and
 * pushes that level. Next takes items from the top level, enters the subdirectories the filter
 * takes and hands out files, popping a level once it is used up. Directories that cannot be read
 * wait in a queue that Next empties first.
 */
#include "directory/TreeWalk.h"

#include "ShownName.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{

struct Listed
{
    std::string name;
    bool directory = false;

    bool operator<(const Listed& other) const
    {
        // A file and a directory of the same name are not equal, the file sorting first. The merge
        // in Enter therefore keeps them apart: a file "x" in one tree and a directory "x" in the
        // other become two one-sided items, not a pair.
        return name != other.name ? name < other.name : directory < other.directory;
    }
};

enum class EntryType
{
    File,
    Directory,
    Skipped
};

// A link is followed to a file, not to a directory; a dangling link counts as a file, whose
// comparison then tells why it cannot be read.
EntryType ClassifyLink(int directory, const char* name)
{
    struct stat target;
    if (fstatat(directory, name, &target, 0) != 0)
        return EntryType::File;
    return S_ISREG(target.st_mode) ? EntryType::File : EntryType::Skipped;
}

EntryType Classify(int directory, const dirent& entry)
{
    // The type readdir reports saves a stat call per entry; a file system that does not supply it
    // gives DT_UNKNOWN, and only then is the status read below.
    switch (entry.d_type)
    {
    case DT_REG: return EntryType::File;
    case DT_DIR: return EntryType::Directory;
    case DT_LNK: return ClassifyLink(directory, entry.d_name);
    case DT_UNKNOWN: break;
    default: return EntryType::Skipped;
    }
    struct stat status;
    // Without AT_SYMLINK_NOFOLLOW a link to a directory would look like a directory and be walked
    // into, which could loop.
    if (fstatat(directory, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryType::Skipped;
    if (S_ISLNK(status.st_mode))
        return ClassifyLink(directory, entry.d_name);
    if (S_ISDIR(status.st_mode))
        return EntryType::Directory;
    return S_ISREG(status.st_mode) ? EntryType::File : EntryType::Skipped;
}

// The files and directories in path, sorted; false with problem set when it cannot be read.
bool ListDirectory(const std::string& path, std::vector<Listed>& listed, std::string& problem)
{
    DIR* directory = opendir(path.c_str());
    if (directory == nullptr)
    {
        problem = ShownName(path) + ": " + std::strerror(errno);
        return false;
    }
    // readdir returns null both at the end and on an error, and only errno tells the two apart. It
    // is cleared again after each entry because a failed fstatat in Classify may have set it.
    errno = 0;
    while (const dirent* entry = readdir(directory))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const EntryType type = Classify(dirfd(directory), *entry);
        if (type != EntryType::Skipped)
            listed.push_back({entry->d_name, type == EntryType::Directory});
        errno = 0;
    }
    // Kept before closedir, which may change errno.
    const int readError = errno;
    closedir(directory);
    if (readError != 0)
    {
        problem = ShownName(path) + ": " + std::strerror(readError);
        return false;
    }
    std::sort(listed.begin(), listed.end());
    return true;
}

} // namespace

std::string JoinPath(const std::string& root, const std::string& relativePath)
{
    if (relativePath.empty())
        return root;
    if (root.empty())
        return relativePath;
    if (!root.empty() && root.back() == '/')
        return root + relativePath;
    return root + "/" + relativePath;
}

TreeWalk::TreeWalk(std::string firstRoot, std::string secondRoot, FileFilter filter, Shard shard)
    : _Roots{std::move(firstRoot), std::move(secondRoot)}, _Filter(std::move(filter)), _Shard(shard)
{
    // The empty relative path stands for the roots themselves, so their level or their problems
    // are in place before the first call of Next.
    Enter(std::string(), true, true);
}

bool TreeWalk::Next(TreeEntry& entry)
{
    for (;;)
    {
        // Problems go out before the walk continues, so an unreadable directory is reported where
        // its files would have come.
        if (!_Unreadable.empty())
        {
            entry = std::move(_Unreadable.front());
            _Unreadable.pop_front();
            return true;
        }
        if (_Levels.empty())
            return false;
        Level& level = _Levels.back();
        if (level.next == level.items.size())
        {
            _Levels.pop_back();
            continue;
        }
        // The item is moved out and next advanced before Enter runs: Enter pushes onto _Levels,
        // which may reallocate and leave the reference level dangling.
        const Item item = std::move(level.items[level.next++]);
        std::string relativePath = JoinPath(level.relativeDirectory, item.name);
        if (item.directory)
        {
            if (_Filter.TakesDirectory(item.name, relativePath))
                Enter(relativePath, item.inFirst, item.inSecond);
            continue;
        }
        // The filter is asked even for files of other shards, because NothingCompared needs to
        // know whether it took a file anywhere. A file left out is counted only by the shard that
        // owns it.
        const bool taken = _Filter.TakesFile(item.name, relativePath);
        if (!_Shard.Owns(relativePath))
        {
            _InOtherShards += taken ? 1 : 0;
            continue;
        }
        if (!taken)
        {
            ++_LeftOut;
            continue;
        }
        entry.kind = item.inFirst && item.inSecond ? TreeEntry::Kind::Pair
                     : item.inFirst                ? TreeEntry::Kind::OnlyInFirst
                                                   : TreeEntry::Kind::OnlyInSecond;
        entry.relativePath = std::move(relativePath);
        // The caller may pass the same entry again, still holding the problem of an earlier
        // Unreadable one.
        entry.problem.clear();
        return true;
    }
}

void TreeWalk::Enter(const std::string& relativeDirectory, bool inFirst, bool inSecond)
{
    const bool present[2] = {inFirst, inSecond};
    std::vector<Listed> listed[2];
    bool readable = true;
    for (int side = 0; side < 2; ++side)
    {
        std::string problem;
        if (present[side] && !ListDirectory(JoinPath(_Roots[side], relativeDirectory), listed[side], problem))
        {
            // One shard tells it, the one that owns the directory's path.
            if (_Shard.Owns(relativeDirectory))
                _Unreadable.push_back({TreeEntry::Kind::Unreadable, relativeDirectory, std::move(problem)});
            readable = false;
        }
    }
    // One failed side drops the whole directory: merging against an empty list would report every
    // file of the other side as missing there.
    if (!readable)
        return;
    Level level;
    level.relativeDirectory = relativeDirectory;
    auto first = listed[0].begin();
    auto second = listed[1].begin();
    while (first != listed[0].end() || second != listed[1].end())
    {
        // Neither name sorting before the other means a match, and both sides advance. With a, c
        // in the first and b, c in the second, a comes from the first, b from the second, then c
        // from both.
        const bool takeFirst = second == listed[1].end() || (first != listed[0].end() && !(*second < *first));
        const bool takeSecond = first == listed[0].end() || (second != listed[1].end() && !(*first < *second));
        Listed& taken = takeFirst ? *first : *second;
        level.items.push_back({std::move(taken.name), taken.directory, takeFirst, takeSecond});
        if (takeFirst)
            ++first;
        if (takeSecond)
            ++second;
    }
    _Levels.push_back(std::move(level));
}
