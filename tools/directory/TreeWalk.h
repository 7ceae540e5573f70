#pragma once

#include "directory/FileFilter.h"
#include "directory/Shard.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

// One step of a walk over two trees.
struct TreeEntry
{
    enum class Kind
    {
        Pair,
        OnlyInFirst,
        OnlyInSecond,
        Unreadable
    };
    Kind kind = Kind::Pair;
    // The file's path below the two roots ("sub/a.xml"); for Unreadable the directory's ("" for a root).
    std::string relativePath;
    // For Unreadable: the directory that could not be read, and why ("b/sub: Permission denied").
    std::string problem;
};

// root/relativePath, without doubling a slash that ends root; either alone when the other is empty.
std::string JoinPath(const std::string& root, const std::string& relativePath);

// Walks two directory trees side by side and yields their files paired by relative path, directory by
// directory in byte order of the names, each subdirectory's files where its name sorts. A file on one
// side only is yielded as such; so is every file of a directory on one side only. Symbolic links to
// files are followed, links to directories are not, and other kinds of files (pipes, devices) are left
// out. A directory that cannot be read on either side is one Unreadable entry per side, and the walk
// goes on without that directory. Memory grows with the depth and the width of the trees, not with
// the number of files.
class TreeWalk
{
public:
    // Only the entries shard owns are yielded; the others are walked past, and counted.
    TreeWalk(std::string firstRoot, std::string secondRoot, FileFilter filter, Shard shard = Shard(1, 1));

    // The next entry; false when the walk is over.
    bool Next(TreeEntry& entry);
    // How many files (distinct relative paths) the filter has left out so far; those inside a
    // directory it left out are not seen, and not counted.
    std::size_t LeftOut() const noexcept { return _LeftOut; }
    // How many files the filter took that belong to other shards.
    std::size_t InOtherShards() const noexcept { return _InOtherShards; }

private:
    struct Item
    {
        std::string name;
        bool directory = false;
        bool inFirst = false;
        bool inSecond = false;
    };
    // The merged entries of one directory of each side, and how far the walk has gone through them.
    struct Level
    {
        std::string relativeDirectory;
        std::vector<Item> items;
        std::size_t next = 0;
    };

    void Enter(const std::string& relativeDirectory, bool inFirst, bool inSecond);

    std::string _Roots[2];
    FileFilter _Filter;
    Shard _Shard;
    std::vector<Level> _Levels;
    std::deque<TreeEntry> _Unreadable;
    std::size_t _LeftOut = 0;
    std::size_t _InOtherShards = 0;
};
