// Memory running out at each allocation in turn: a comparison gives its result or fails as out of
// memory, blaming no document, and a report that could not be made is never taken for none.
#include "runtime/QELBaseUnknown.h"
#include "support/FailingAllocation.h"
#include <QelXmlTools/Compare.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Fails the failAt-th allocation from now on, of the library's components too.
void Arm(long failAt)
{
    ArmAllocationFailure(failAt);
    QELSetComponentAllocator(&FailingAllocate, &FailingFree);
}

// Stops failing; true when the armed allocation failed.
bool Disarm()
{
    QELSetComponentAllocator(nullptr, nullptr);
    return DisarmAllocationFailure();
}

std::string Items(int count, int changedAt)
{
    std::string text = "<list>";
    for (int item = 0; item < count; ++item)
        text += "<item n='" + std::to_string(item == changedAt ? -1 : item) + "'>text</item>";
    return text + "</list>";
}

// Compares under every failing allocation in turn, until one run meets none.
void ExpectResultOrOutOfMemory(const qelxml::Options& options)
{
    const qelxml::Document first = qelxml::Document::Bytes(Items(40, -1), "1.xml");
    const qelxml::Document second = qelxml::Document::Bytes(Items(40, 30), "2.xml");
    const qelxml::Comparison expected = qelxml::Compare(first, second, options);
    ASSERT_EQ(expected.verdict, qelxml::Verdict::Different);
    const std::string expectedReport = expected.ClassicReport();
    ASSERT_FALSE(expectedReport.empty());
    for (long failAt = 1;; ++failAt)
    {
        Arm(failAt);
        qelxml::Comparison comparison = qelxml::Compare(first, second, options);
        const bool failed = Disarm();
        SCOPED_TRACE("allocation " + std::to_string(failAt));
        if (comparison.verdict == qelxml::Verdict::Failed)
        {
            ASSERT_TRUE(comparison.failure.has_value());
            EXPECT_EQ(comparison.failure->kind, qelxml::FailureKind::OutOfMemory);
            EXPECT_EQ(comparison.failure->document, 0);
            EXPECT_EQ(comparison.failure->message, "out of memory");
        }
        else
        {
            EXPECT_EQ(comparison.verdict, qelxml::Verdict::Different);
            EXPECT_EQ(comparison.ClassicReport(), expectedReport);
        }
        if (!failed)
            break;
    }
}

// Whole lists, windows on the caller's thread, windows on two threads.
struct Path
{
    const char* name;
    unsigned threads;
    std::size_t maxDifferences;
};

class OutOfMemoryAlong : public testing::TestWithParam<Path>
{
};

TEST_P(OutOfMemoryAlong, EveryFailingAllocationGivesTheResultOrOutOfMemory)
{
    qelxml::Options options;
    options.threads = GetParam().threads;
    options.maxDifferences = GetParam().maxDifferences;
    ExpectResultOrOutOfMemory(options);
}

INSTANTIATE_TEST_SUITE_P(Paths, OutOfMemoryAlong,
                         testing::Values(Path{"WholeLists", 1, 0}, Path{"WindowsOnOneThread", 1, 1},
                                         Path{"WindowsOnTwoThreads", 2, 1}),
                         [](const testing::TestParamInfo<Path>& path) { return std::string(path.param.name); });

TEST(OutOfMemory, AClassicReportThatCannotBeMadeSaysSo)
{
    const qelxml::Comparison comparison =
        qelxml::Compare(qelxml::Document::Bytes("<a x='1'/>", "1.xml"), qelxml::Document::Bytes("<a x='2'/>", "2.xml"));
    const std::string expected = comparison.ClassicReport();
    ASSERT_FALSE(expected.empty());
    for (long failAt = 1;; ++failAt)
    {
        std::string report = "stale";
        Arm(failAt);
        const bool made = comparison.ClassicReport(report);
        const bool failed = Disarm();
        SCOPED_TRACE("allocation " + std::to_string(failAt));
        EXPECT_EQ(made, !failed);
        EXPECT_EQ(report, made ? expected : std::string());
        if (!failed)
            break;
    }
}

} // namespace
