#pragma once

// A GoogleTest matcher for XML documents held in strings:
//
//     EXPECT_THAT(actual, qelxml::testing::IsEquivalentXml(expected));
//     EXPECT_THAT(actual, qelxml::testing::IsEquivalentXml(expected, options));
//
// The expected document is the first of the comparison and the actual one the second; a failing
// expectation lists each difference with its kind, both places (line, column, path) and both nodes.
// Values of the expected document may be placeholders (${qel.ignore}, ...; see Options::placeholders).
// Header only: include it in test code that links GoogleMock and QelXmlTools.

#include <QelXmlTools/Compare.h>

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <utility>

namespace qelxml
{
namespace testing
{

// The options IsEquivalentXml uses when given none: every difference listed, nothing relaxed.
inline Options AllDifferences()
{
    Options options;
    options.maxDifferences = 0;
    return options;
}

namespace detail
{

inline void DescribePlace(std::ostream& out, const char* side, const std::optional<Place>& place)
{
    out << side << ' ';
    if (!place)
    {
        out << "(nothing)";
        return;
    }
    out << place->line << ':' << place->column << ' ' << place->path << ' ' << place->node;
}

// "kind: expected L:C PATH NODE | actual L:C PATH NODE"
inline void DescribeDifference(std::ostream& out, const Difference& difference)
{
    out << KindName(difference.kind) << ": ";
    DescribePlace(out, "expected", difference.first);
    out << " | ";
    DescribePlace(out, "actual", difference.second);
}

class EquivalentXmlMatcher
{
public:
    using is_gtest_matcher = void;

    EquivalentXmlMatcher(std::string expected, Options options) : _Expected(std::move(expected)), _Options(options)
    {
        // The expected document is the first: its values may be placeholders. Without any, the
        // comparison stays the one the options ask for (the classic walk for the first difference).
        if (_Expected.find("${qel.") != std::string::npos)
            _Options.placeholders = true;
    }

    bool MatchAndExplain(const std::string& actual, std::ostream* listener) const
    {
        const Comparison comparison =
            Compare(Document::Bytes(_Expected, "expected"), Document::Bytes(actual, "actual"), _Options);
        if (comparison.verdict == Verdict::Equivalent)
            return true;
        if (listener == nullptr)
            return false;
        if (comparison.failure)
        {
            const Failure& failure = *comparison.failure;
            *listener << "cannot compare: " << (failure.name.empty() ? "the documents" : failure.name);
            if (failure.line != 0)
                *listener << ':' << failure.line << ':' << failure.column;
            *listener << ": " << failure.message;
            return false;
        }
        const std::size_t count = comparison.differences.size();
        if (!comparison.complete)
            *listener << "first ";
        if (comparison.complete || count != 1)
            *listener << count << ' ';
        *listener << (count == 1 ? "difference:" : "differences:");
        for (const Difference& difference : comparison.differences)
        {
            *listener << "\n  ";
            DescribeDifference(*listener, difference);
        }
        return false;
    }
    void DescribeTo(std::ostream* out) const { *out << "is an XML document equivalent to " << _Expected; }
    void DescribeNegationTo(std::ostream* out) const { *out << "is not an XML document equivalent to " << _Expected; }

private:
    std::string _Expected;
    Options _Options;
};

} // namespace detail

// Matches a std::string holding an XML document equivalent to expected under options.
inline ::testing::Matcher<const std::string&> IsEquivalentXml(std::string expected,
                                                              const Options& options = AllDifferences())
{
    return detail::EquivalentXmlMatcher(std::move(expected), options);
}

} // namespace testing
} // namespace qelxml
