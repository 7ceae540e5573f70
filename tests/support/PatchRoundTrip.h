#pragma once

#include <QelXmlTools/Compare.h>
#include <QelXmlTools/Edits.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Checks the property that patches are held to: the edits of base and other under options, applied to
// base, give a document equivalent to other under options, every byte of base outside the ranges the
// edits touch in their place. Returns the patched bytes.
inline std::string ExpectPatchRoundTrips(const qelxml::Document& base, const std::string& baseBytes,
                                         const qelxml::Document& other, const qelxml::Options& options)
{
    const qelxml::EditScript script = qelxml::Diff(base, other, options);
    EXPECT_FALSE(script.failure) << script.failure->message;
    const qelxml::Patched patched = qelxml::Apply(script.edits, base, options);
    EXPECT_FALSE(patched.failure) << patched.failure->message;
    for (const qelxml::Conflict& conflict : patched.conflicts)
        ADD_FAILURE() << "conflict at " << conflict.target << ": " << conflict.reason;
    EXPECT_EQ(patched.applied, script.edits.size());
    qelxml::Options all = options;
    all.maxDifferences = 0;
    const qelxml::Comparison comparison =
        qelxml::Compare(qelxml::Document::Bytes(patched.bytes, "patched"), other, all);
    EXPECT_EQ(comparison.verdict, qelxml::Verdict::Equivalent) << "patched:\n" << patched.bytes;
    for (const qelxml::Difference& difference : comparison.differences)
        ADD_FAILURE() << qelxml::KindName(difference.kind) << " "
                      << (difference.first ? difference.first->path : std::string("-"));
    // The bytes between the touched ranges are the base's, in order.
    std::vector<qelxml::ByteRange> ranges;
    for (const qelxml::Edit& edit : script.edits)
        ranges.push_back(edit.range);
    std::sort(ranges.begin(), ranges.end(),
              [](const qelxml::ByteRange& a, const qelxml::ByteRange& b) { return a.begin < b.begin; });
    std::size_t copied = 0;
    std::size_t found = 0;
    for (const qelxml::ByteRange& range : ranges)
    {
        if (range.begin < copied)
            continue;
        const std::string kept = baseBytes.substr(copied, range.begin - copied);
        const std::size_t at = patched.bytes.find(kept, found);
        EXPECT_NE(at, std::string::npos) << "lost: " << kept;
        if (at != std::string::npos)
            found = at + kept.size();
        copied = range.end;
    }
    const std::string tail = baseBytes.substr(std::min(copied, baseBytes.size()));
    EXPECT_TRUE(patched.bytes.size() >= tail.size() &&
                patched.bytes.compare(patched.bytes.size() - tail.size(), tail.size(), tail) == 0)
        << "lost the tail: " << tail;
    return patched.bytes;
}

// The same for two documents held as bytes.
inline std::string ExpectPatchRoundTrips(const std::string& base, const std::string& other,
                                         const qelxml::Options& options)
{
    return ExpectPatchRoundTrips(qelxml::Document::Bytes(base, "base"), base, qelxml::Document::Bytes(other, "other"),
                                 options);
}
