#include "alignment/SequenceMatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{

using Weights = std::vector<std::vector<std::uint16_t>>;

MatchedPairs Weighted(const Weights& weights)
{
    return MatchByWeight(weights.size(), weights.empty() ? 0 : weights[0].size(), Ties::EarliestOfFirst,
                         [&](std::int32_t i, std::int32_t j)
                         { return weights[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]; });
}

TEST(MatchByWeight, MaximisesTheSumNotTheCount)
{
    // Two fair pairs on the diagonal lose to one strong pair across it.
    EXPECT_EQ(Weighted({{3, 10}, {0, 3}}), (MatchedPairs{{0, 1}}));
    EXPECT_EQ(Weighted({{3, 5}, {0, 3}}), (MatchedPairs{{0, 0}, {1, 1}}));
    // The strong pair late in the first sequence wins over an early weak one.
    EXPECT_EQ(Weighted({{1}, {1}, {9}}), (MatchedPairs{{2, 0}}));
}

TEST(MatchByWeight, NeverPairsItemsOfWeightZero)
{
    EXPECT_EQ(Weighted({{0, 0}, {0, 0}}), MatchedPairs{});
    EXPECT_EQ(Weighted({{0, 0, 4}}), (MatchedPairs{{0, 2}}));
    EXPECT_EQ(Weighted({}), MatchedPairs{});
}

// With one weight for every pair of equal keys, the pairing is the longest common subsequence with its
// ties: the pairing of siblings that likeness cannot tell apart.
TEST(MatchByWeight, UniformWeightsGiveTheLongestCommonSubsequence)
{
    std::mt19937 random(35);
    for (int round = 0; round < 500; ++round)
    {
        std::vector<std::uint64_t> keys1(random() % 9);
        std::vector<std::uint64_t> keys2(random() % 9);
        for (std::uint64_t& key : keys1)
            key = random() % 3;
        for (std::uint64_t& key : keys2)
            key = random() % 3;
        for (Ties ties : {Ties::EarliestOfFirst, Ties::LikeDiff})
        {
            const MatchedPairs longest =
                MatchSequences(keys1, keys2, ties, [](std::int32_t, std::int32_t) { return true; });
            const MatchedPairs weighted = MatchByWeight(
                keys1.size(), keys2.size(), ties,
                [&](std::int32_t i, std::int32_t j) -> std::uint16_t
                { return keys1[static_cast<std::size_t>(i)] == keys2[static_cast<std::size_t>(j)] ? 7 : 0; });
            EXPECT_EQ(weighted, longest) << "round " << round;
        }
    }
}

} // namespace
