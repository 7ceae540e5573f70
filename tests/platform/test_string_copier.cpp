#include "string/QELUnicodeStringCopier.h"
#include "string/QELUnicodeStringReleaser.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kAhead = QELUnicodeStringCopier::kReferencesAtATime;

// A string held by one more holder than the test's own, as an interned name is.
struct Held
{
    QELUnicodeString original;
    QELUnicodeString table;
};

Held Interned(const std::string& text)
{
    QELUnicodeString name(text.c_str());
    QELUnicodeString second = name;
    return Held{std::move(name), std::move(second)};
}

// Makes copies copies of text through copier, checks that they are text, and drops them.
void CopyAndDrop(QELUnicodeStringCopier& copier, const QELUnicodeString& text, int copies)
{
    std::vector<QELUnicodeString> made;
    for (int i = 0; i < copies; ++i)
        made.push_back(copier.Copy(text));
    for (const QELUnicodeString& copy : made)
        ASSERT_EQ(copy.ConvertToUCChar(), text.ConvertToUCChar()) << "a copy shares the buffer";
}

TEST(QELUnicodeStringCopier, EveryReferenceTakenAheadGoesBack)
{
    // Copies before and across the refills, of a string seen once, twice and many times over.
    for (const int copies : {1, 2, 3, kAhead, kAhead + 1, 3 * kAhead + 7})
    {
        Held name = Interned("item");
        {
            QELUnicodeStringCopier copier;
            CopyAndDrop(copier, name.original, copies);
            EXPECT_TRUE(name.original.IsShared());
        }
        name.table = QELUnicodeString();
        EXPECT_FALSE(name.original.IsShared()) << copies << " copies left references behind";
    }
}

TEST(QELUnicodeStringCopier, StringsOnlyCopiedAsUsualAreLeftAsTheyWere)
{
    QELUnicodeStringCopier copier;
    EXPECT_TRUE(copier.Copy(QELUnicodeString()).IsEmpty());
    // A string nobody else holds, and one too long to keep alive.
    QELUnicodeString alone("alone");
    Held longName = Interned(std::string(QELUnicodeStringCopier::kLongestKept + 1, 'n'));
    for (int i = 0; i < 3; ++i)
    {
        {
            const QELUnicodeString copy = copier.Copy(alone);
            EXPECT_EQ(copy, alone);
        }
        EXPECT_FALSE(alone.IsShared()) << "an unshared string got references ahead";
        CopyAndDrop(copier, longName.original, 2);
        longName.table = longName.original;
    }
    longName.table = QELUnicodeString();
    EXPECT_FALSE(longName.original.IsShared());
}

TEST(QELUnicodeStringCopier, StringsThatDriveEachOtherOutKeepTheirCounts)
{
    // More names than the copier has places for, copied in turns: each evicts others.
    std::vector<Held> names;
    for (int i = 0; i < 2000; ++i)
        names.push_back(Interned("name" + std::to_string(i)));
    {
        QELUnicodeStringCopier copier;
        std::vector<QELUnicodeString> copies;
        for (int round = 0; round < 4; ++round)
            for (const Held& name : names)
                copies.push_back(copier.Copy(name.original));
        for (std::size_t i = 0; i < copies.size(); ++i)
            ASSERT_EQ(copies[i], names[i % names.size()].original);
    }
    for (Held& name : names)
    {
        name.table = QELUnicodeString();
        ASSERT_FALSE(name.original.IsShared());
    }
}

TEST(QELUnicodeStringCopier, CopiesMadeOnOneThreadAreReleasedOnAnotherWhileCopyingGoesOn)
{
    // As a parse thread copies names into records that the comparing thread deletes in batches.
    Held names[] = {Interned("order"), Interned("item"), Interned("urn:x")};
    std::mutex mutex;
    std::condition_variable handed;
    std::vector<std::vector<QELUnicodeString>> batches;
    bool done = false;
    std::thread maker(
        [&]
        {
            QELUnicodeStringCopier copier;
            for (int batch = 0; batch < 64; ++batch)
            {
                std::vector<QELUnicodeString> copies;
                for (int i = 0; i < 300; ++i)
                    copies.push_back(copier.Copy(names[i % 3].original));
                std::lock_guard<std::mutex> lock(mutex);
                batches.push_back(std::move(copies));
                handed.notify_one();
            }
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
            handed.notify_one();
        });
    for (;;)
    {
        std::vector<QELUnicodeString> batch;
        {
            std::unique_lock<std::mutex> lock(mutex);
            handed.wait(lock, [&] { return done || !batches.empty(); });
            if (batches.empty())
                break;
            batch = std::move(batches.front());
            batches.erase(batches.begin());
        }
        QELUnicodeStringReleaser releaser;
        for (QELUnicodeString& copy : batch)
            releaser.Drop(copy);
    }
    maker.join();
    for (Held& name : names)
    {
        name.table = QELUnicodeString();
        EXPECT_FALSE(name.original.IsShared());
    }
}
} // namespace
