#pragma once

// Settings shared by the platform's collections.
namespace QELCollec
{
// What RemoveAll does with the storage of the removed entries.
enum MemoryHandling
{
    // Keep the storage for later appends.
    KeepMemory = 0,
    // Give the storage back.
    FreeMemory = 1
};
} // namespace QELCollec
