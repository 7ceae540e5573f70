// -r --shard=K/N: the shards of a tree's entries, and the tool's reports of them.
#include "directory/Shard.h"
#include "support/ProcessRunner.h"
#include "support/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{

// The hash is part of what a CI matrix relies on: another build, machine or version must cut the
// same shards.
TEST(Shard, HashIsFixedByItsDefinition)
{
    EXPECT_EQ(Shard::StableHash(""), 0xecba3df2c3383c52ull);
    EXPECT_EQ(Shard::StableHash("a"), 0xed8170de1919a24dull);
    EXPECT_EQ(Shard::StableHash("orders/2.xml"), 0xb9041c844a6ff67cull);
}

TEST(Shard, EveryPathBelongsToExactlyOneShard)
{
    for (const unsigned count : {1u, 2u, 3u, 7u, 64u})
    {
        std::vector<std::size_t> sizes(count, 0);
        for (int file = 0; file < 2000; ++file)
        {
            const std::string path = "dir" + std::to_string(file % 13) + "/file" + std::to_string(file) + ".xml";
            unsigned owners = 0;
            for (unsigned index = 1; index <= count; ++index)
                if (Shard(index, count).Owns(path))
                {
                    ++owners;
                    ++sizes[index - 1];
                }
            EXPECT_EQ(owners, 1u) << path << " in " << count;
        }
        // No shard is left empty, or takes far more than its share, on many paths.
        for (const std::size_t size : sizes)
        {
            EXPECT_GT(size, 2000 / count / 3) << count;
            EXPECT_LT(size, 2000 / count * 2) << count;
        }
    }
}

class ShardedTrees : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(mkdir(_Trees.PathOf("a").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(_Trees.PathOf("b").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(_Trees.PathOf("a/sub").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(_Trees.PathOf("b/sub").c_str(), 0755), 0);
        for (int file = 0; file < 40; ++file)
        {
            const std::string name = (file % 3 == 0 ? "sub/" : "") + std::to_string(file) + ".xml";
            // Some files on one side only, some pairs equivalent and some different.
            const bool inFirst = file % 7 != 1;
            const bool inSecond = file % 7 != 2;
            ASSERT_TRUE(!inFirst || _Trees.Write("a/" + name, "<r>" + std::to_string(file % 5) + "</r>"));
            ASSERT_TRUE(!inSecond || _Trees.Write("b/" + name, "<r>" + std::to_string(file % 4) + "</r>"));
        }
        ASSERT_TRUE(_Trees.Write("a/notes.txt", "text"));
    }

    ProcessResult Tool(std::vector<std::string> arguments)
    {
        ProcessSpec spec;
        spec.program = QELXMLDIFF_PATH;
        spec.arguments = std::move(arguments);
        spec.workingDirectory = _Trees.Path();
        return RunProcess(spec);
    }

    // The files of a JUnit report's testcases, with their outcome (pass, failure or error).
    static std::map<std::string, std::string> Cases(const std::string& report)
    {
        static const std::regex testcase("<testcase [^>]*file=\"([^\"]+)\" time=\"[0-9.]+\"(/?)>(\\n    <(\\w+))?");
        std::map<std::string, std::string> cases;
        for (std::sregex_iterator match(report.begin(), report.end(), testcase), end; match != end; ++match)
            cases[(*match)[1]] = (*match)[2] == "/" ? "pass" : std::string((*match)[4]);
        return cases;
    }

    ScratchDirectory _Trees{"qel-shards"};
};

// Shards run one by one (as on separate machines) report together exactly what one run reports.
TEST_F(ShardedTrees, ShardsTogetherGiveExactlyTheUnshardedPairs)
{
    const ProcessResult whole = Tool({"-r", "--format=junit", "a", "b"});
    const std::map<std::string, std::string> expected = Cases(whole.out);
    ASSERT_EQ(expected.size(), 40u) << whole.out;
    for (const unsigned count : {1u, 3u, 8u})
    {
        std::map<std::string, std::string> together;
        std::size_t pairs = 0;
        for (unsigned index = 1; index <= count; ++index)
        {
            const std::string shard = std::to_string(index) + "/" + std::to_string(count);
            const ProcessResult part = Tool({"-r", "--format=junit", "--shard=" + shard, "a", "b"});
            EXPECT_NE(part.exitCode, 2) << shard << part.err;
            for (const auto& [file, outcome] : Cases(part.out))
                EXPECT_TRUE(together.emplace(file, outcome).second) << file << " twice, in " << shard;
            const ProcessResult text = Tool({"-rq", "--shard=" + shard, "a", "b"});
            pairs += std::stoul(text.out.substr(text.out.rfind('\n', text.out.size() - 2) + 1));
        }
        EXPECT_EQ(together, expected) << count;
        EXPECT_EQ(pairs, 40u) << count;
    }
}

// A shard whose files the filters all left out compared nothing of its own, but the job as a whole did.
TEST_F(ShardedTrees, AShardWithNothingOfItsOwnPasses)
{
    const ScratchDirectory small("qel-shards-small");
    ASSERT_EQ(mkdir(small.PathOf("a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(small.PathOf("b").c_str(), 0755), 0);
    ASSERT_TRUE(small.Write("a/one.xml", "<r/>"));
    ASSERT_TRUE(small.Write("b/one.xml", "<r/>"));
    std::set<int> statuses;
    for (unsigned index = 1; index <= 16; ++index)
    {
        ProcessSpec spec;
        spec.program = QELXMLDIFF_PATH;
        spec.arguments = {"-r", "--shard=" + std::to_string(index) + "/16", "a", "b"};
        spec.workingDirectory = small.Path();
        statuses.insert(RunProcess(spec).exitCode);
    }
    EXPECT_EQ(statuses, std::set<int>{0});
}

TEST_F(ShardedTrees, BadShardsAreUsageErrors)
{
    for (const char* shard : {"0/3", "4/3", "3", "1/0", "a/b", "1/3/5", "-1/3", "1/"})
    {
        const ProcessResult result = Tool({"-r", std::string("--shard=") + shard, "a", "b"});
        EXPECT_EQ(result.exitCode, 2) << shard;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')),
                  std::string("qelxmldiff: invalid argument '") + shard + "' for '--shard' (K/N, with 1 <= K <= N)");
    }
    const ProcessResult pair = Tool({"--shard=1/2", "a/0.xml", "b/0.xml"});
    EXPECT_EQ(pair.exitCode, 2);
    EXPECT_EQ(pair.err, "qelxmldiff: --shard needs -r and two directories\n");
}

} // namespace
