// Memory running out at each allocation in turn: a comparison gives its result or fails as out of
// memory, blaming no document, and a report that could not be made is never taken for none.
#include "runtime/QELBaseUnknown.h"
#include <QelXmlTools/Compare.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace
{

// The allocation to fail, counted from when it was armed; 0 when none is to fail.
std::atomic<long> gFailAt{0};
std::atomic<long> gCounted{0};
std::atomic<bool> gFailed{false};

void* Allocate(std::size_t size)
{
    const long failAt = gFailAt.load(std::memory_order_relaxed);
    if (failAt != 0 && gCounted.fetch_add(1, std::memory_order_relaxed) + 1 == failAt)
    {
        gFailed = true;
        return nullptr;
    }
    return std::malloc(size > 0 ? size : 1);
}

void Free(void* storage) { std::free(storage); }

// Fails the failAt-th allocation from now on, of the library's components too.
void Arm(long failAt)
{
    gFailed = false;
    gCounted = 0;
    gFailAt = failAt;
    QELSetComponentAllocator(&Allocate, &Free);
}

// Stops failing; true when the armed allocation failed.
bool Disarm()
{
    QELSetComponentAllocator(nullptr, nullptr);
    gFailAt = 0;
    return gFailed.load();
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

// The replacements pair malloc with free; the compiler cannot tell that they replace the
// global operators, and takes free after new for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    if (void* storage = Allocate(size))
        return storage;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* storage) noexcept { std::free(storage); }

void operator delete[](void* storage) noexcept { std::free(storage); }

void operator delete(void* storage, std::size_t) noexcept { std::free(storage); }

void operator delete[](void* storage, std::size_t) noexcept { std::free(storage); }
