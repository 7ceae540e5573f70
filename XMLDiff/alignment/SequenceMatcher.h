#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// Above this many cells (the product of the two lengths) a common subsequence is found greedily
// instead of by the quadratic table: about 5 MB of table (6 MB weighted) and a few milliseconds at
// most per parent.
constexpr std::size_t kLongestCommonSubsequenceCells = 1u << 20;

using MatchedPairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// How a longest common subsequence chooses among equally long ones: by pairing the earliest items of
// the first sequence (leaving out items of the second first), or as diff does (leaving out items of
// the first first), which keeps pairs near the diagonal when many items are alike.
enum class Ties
{
    EarliestOfFirst,
    LikeDiff
};

// A common subsequence of two sequences whose items carry keys (equal items have equal keys; equal
// keys are confirmed by equal(i, j)), as pairs of indices increasing in both. The longest one, ties
// broken as asked, when the table fits the bound; beyond it, a linear greedy match: each item of the
// first sequence in turn takes the next equal item of the second after the last one taken.
template <class Equal>
MatchedPairs MatchSequences(const std::vector<std::uint64_t>& keys1, const std::vector<std::uint64_t>& keys2, Ties ties,
                            Equal equal)
{
    const std::size_t count1 = keys1.size();
    const std::size_t count2 = keys2.size();
    MatchedPairs pairs;
    if (count1 == 0 || count2 == 0)
        return pairs;
    auto same = [&](std::size_t i, std::size_t j)
    { return keys1[i] == keys2[j] && equal(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)); };
    if (count1 * count2 <= kLongestCommonSubsequenceCells)
    {
        // lengths[i][j]: the longest common subsequence of the suffixes from i and j.
        const std::size_t width = count2 + 1;
        std::vector<std::uint32_t> lengths((count1 + 1) * width, 0);
        std::vector<unsigned char> matches(count1 * count2, 0);
        for (std::size_t i = count1; i-- > 0;)
            for (std::size_t j = count2; j-- > 0;)
            {
                const std::uint32_t skip = std::max(lengths[(i + 1) * width + j], lengths[i * width + j + 1]);
                const bool match = same(i, j);
                matches[i * count2 + j] = match;
                lengths[i * width + j] = match ? std::max(skip, lengths[(i + 1) * width + j + 1] + 1) : skip;
            }
        for (std::size_t i = 0, j = 0; i < count1 && j < count2;)
        {
            if (matches[i * count2 + j] && lengths[i * width + j] == lengths[(i + 1) * width + j + 1] + 1)
            {
                pairs.emplace_back(static_cast<std::int32_t>(i++), static_cast<std::int32_t>(j++));
                continue;
            }
            const std::uint32_t withoutSecond = lengths[i * width + j + 1];
            const std::uint32_t withoutFirst = lengths[(i + 1) * width + j];
            if (withoutSecond > withoutFirst || (withoutSecond == withoutFirst && ties == Ties::EarliestOfFirst))
                ++j;
            else
                ++i;
        }
        return pairs;
    }
    // Per key, the positions of the second sequence in order, and how far they were used.
    std::unordered_map<std::uint64_t, std::pair<std::vector<std::int32_t>, std::size_t>> positions;
    for (std::size_t j = 0; j < count2; ++j)
        positions[keys2[j]].first.push_back(static_cast<std::int32_t>(j));
    std::int32_t taken = -1;
    for (std::size_t i = 0; i < count1; ++i)
    {
        const auto found = positions.find(keys1[i]);
        if (found == positions.end())
            continue;
        auto& [list, used] = found->second;
        while (used < list.size() && (list[used] <= taken || !same(i, static_cast<std::size_t>(list[used]))))
            ++used;
        if (used == list.size())
            continue;
        taken = list[used++];
        pairs.emplace_back(static_cast<std::int32_t>(i), taken);
    }
    return pairs;
}

// The pairs, increasing in both, that maximise the summed weight of the pairs, where weight(i, j) is
// from 1 to 65535 for items that may pair and 0 for those that may not; among equal sums, ties are broken as
// for the longest common subsequence. For tables within kLongestCommonSubsequenceCells.
template <class Weight>
MatchedPairs MatchByWeight(std::size_t count1, std::size_t count2, Ties ties, Weight weight)
{
    MatchedPairs pairs;
    if (count1 == 0 || count2 == 0)
        return pairs;
    // totals[i][j]: the best sum over the suffixes from i and j; weights: each cell's pair weight.
    const std::size_t width = count2 + 1;
    std::vector<std::uint32_t> totals((count1 + 1) * width, 0);
    std::vector<std::uint16_t> weights(count1 * count2, 0);
    for (std::size_t i = count1; i-- > 0;)
        for (std::size_t j = count2; j-- > 0;)
        {
            const std::uint32_t skip = std::max(totals[(i + 1) * width + j], totals[i * width + j + 1]);
            const std::uint16_t cell = weight(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j));
            weights[i * count2 + j] = cell;
            totals[i * width + j] = cell > 0 ? std::max(skip, totals[(i + 1) * width + j + 1] + cell) : skip;
        }
    for (std::size_t i = 0, j = 0; i < count1 && j < count2;)
    {
        const std::uint16_t cell = weights[i * count2 + j];
        if (cell > 0 && totals[i * width + j] == totals[(i + 1) * width + j + 1] + cell)
        {
            pairs.emplace_back(static_cast<std::int32_t>(i++), static_cast<std::int32_t>(j++));
            continue;
        }
        const std::uint32_t withoutSecond = totals[i * width + j + 1];
        const std::uint32_t withoutFirst = totals[(i + 1) * width + j];
        if (withoutSecond > withoutFirst || (withoutSecond == withoutFirst && ties == Ties::EarliestOfFirst))
            ++j;
        else
            ++i;
    }
    return pairs;
}
