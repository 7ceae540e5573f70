#include "directory/Shard.h"

bool Shard::Owns(const std::string& relativePath) const noexcept
{
    return IsWhole() || StableHash(relativePath) % _Count + 1 == _Index;
}

std::uint64_t Shard::StableHash(const std::string& relativePath) noexcept
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : relativePath)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // FNV's low bits follow the last bytes closely ("file1.xml", "file2.xml"); mixing the high bits
    // in spreads paths that differ little evenly over the shards.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    return hash;
}
