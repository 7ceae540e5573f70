// Comparisons whose parse threads the system refuses: they run on the caller's thread instead,
// with the result two threads give.
#include "stream/ParseThreads.h"
#include <QelXmlTools/Compare.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace
{

using qelxml::Compare;
using qelxml::Comparison;
using qelxml::Document;

// Threads the test's starter still gives before it refuses.
std::atomic<int> gThreadsLeft{0};

std::thread StartWhileThreadsLeft(std::function<void()> work)
{
    // fetch_sub gives the count before the decrement: starting from 1, the first call sees 1 and
    // gets a thread, the second sees 0 and throws. The count then goes below zero and each later
    // call is refused until it is set again. A std::thread that cannot start throws the same kind
    // of error.
    if (gThreadsLeft.fetch_sub(1) <= 0)
        throw std::system_error(EAGAIN, std::generic_category(), "no thread");
    return std::thread(std::move(work));
}

// The system's starter back at the end of each test.
class CompareThreadRefused : public testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        gThreadsLeft = GetParam();
        ParseThreads::Replace(&StartWhileThreadsLeft);
    }
    void TearDown() override { ParseThreads::Replace(nullptr); }
};

// The default of -1 matches no index, so the items are numbered in order; otherwise the item at
// changedAt gets n='-1', a single changed attribute.
std::string Items(int count, int changedAt = -1)
{
    std::string text = "<list>";
    for (int item = 0; item < count; ++item)
        text += "<item n='" + std::to_string(item == changedAt ? -1 : item) + "'>text</item>";
    return text + "</list>";
}

std::string Described(const Comparison& comparison)
{
    std::string text = std::to_string(static_cast<int>(comparison.verdict)) + "\n" + comparison.ClassicReport();
    if (comparison.failure)
        text += std::to_string(comparison.failure->document) + " " + comparison.failure->message;
    return text;
}

TEST_P(CompareThreadRefused, GivesWhatOneThreadGives)
{
    const std::string large = Items(5000);
    const struct
    {
        std::string first;
        std::string second;
    } pairs[] = {
        {large, large},
        {large, Items(5000, 4000)},
        {large.substr(0, large.size() / 2), large},
        {large, large.substr(0, large.size() - 3)},
        {"<a/>", large},
    };
    // The pairs are equal, differ in one attribute, break off in the first document, break off in
    // the second, and set a tiny document against a large one.
    for (const auto& pair : pairs)
    {
        qelxml::Options one;
        // The expected result needs the system's own starter, which undoes what SetUp installed.
        ParseThreads::Replace(nullptr);
        const std::string expected =
            Described(Compare(Document::Bytes(pair.first, "1.xml"), Document::Bytes(pair.second, "2.xml"), one));
        // Refilled for each pair, as the comparison before may have used up the count.
        gThreadsLeft = GetParam();
        ParseThreads::Replace(&StartWhileThreadsLeft);
        qelxml::Options two;
        two.threads = 2;
        EXPECT_EQ(Described(Compare(Document::Bytes(pair.first, "1.xml"), Document::Bytes(pair.second, "2.xml"), two)),
                  expected);
    }
}

// No thread at all, and only document 1's.
INSTANTIATE_TEST_SUITE_P(ThreadsGiven, CompareThreadRefused, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& given)
                         { return given.param == 0 ? std::string("None") : std::string("OnlyTheFirst"); });

} // namespace
