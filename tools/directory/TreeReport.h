#pragma once

#include "PairComparison.h"
#include "directory/TreeWalk.h"

#include <cstddef>

// What became of one entry of a tree walk.
struct EntryOutcome
{
    TreeEntry entry;
    // For a pair, its comparison's outcome; for an unreadable directory, its problem line.
    PairOutcome pair;
    // How long the comparison took.
    double seconds = 0;
};

// The counts of a tree comparison, and the exit status they make.
struct TreeTally
{
    std::size_t equivalent = 0;
    std::size_t different = 0;
    std::size_t failed = 0;
    std::size_t onlyOnOneSide = 0;
    // Files that --include and --exclude (or the default extensions) left out.
    std::size_t leftOut = 0;
    // Files taken by the filters that other shards compare.
    std::size_t inOtherShards = 0;

    void Count(const EntryOutcome& outcome);
    std::size_t Total() const noexcept { return equivalent + different + failed + onlyOnOneSide; }
    // True when the trees held files but the filters left every one of them out (in every shard).
    bool NothingCompared() const noexcept { return Total() == 0 && leftOut > 0 && inOtherShards == 0; }
    // 2 when anything failed or nothing was compared, else 1 when anything differs or is on one side
    // only, else 0.
    int ExitStatus() const noexcept;
    // "N pairs: E equivalent, D different, F failed, O only on one side", and ", L left out by
    // --include/--exclude" when the filters left files out.
    std::string Summary() const;
};

// An output format of a tree comparison: takes the outcomes in the walk's order, then the tally.
class TreeReport
{
public:
    virtual ~TreeReport() = default;
    virtual void Add(const EntryOutcome& outcome) = 0;
    // Ends the output; returns the exit status (trouble when the output could not be written).
    virtual int Finish(const TreeTally& tally, double seconds) = 0;
};
