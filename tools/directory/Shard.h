#pragma once

#include <cstdint>
#include <string>

// One of count shards of a tree's entries (index from 1 to count), chosen by a hash of the relative
// path that is the same on every machine and in every run, so that count processes given the indexes 1
// to count together cover each entry exactly once.
class Shard
{
public:
    Shard(unsigned index, unsigned count) : _Index(index), _Count(count) {}

    bool Owns(const std::string& relativePath) const noexcept;
    bool IsWhole() const noexcept { return _Count <= 1; }

    // 64-bit FNV-1a of the path's bytes, its bits mixed as MurmurHash3's finalizer does: fixed by its
    // definition, unlike std::hash.
    static std::uint64_t StableHash(const std::string& relativePath) noexcept;

private:
    unsigned _Index;
    unsigned _Count;
};
