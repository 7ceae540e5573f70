/*
 * Checks when two values count as equal under trimming, white space normalizing and a numeric
 * tolerance, and which strings read as decimal numbers. Most tests set fields of a ValueRules and
 * pass it with a table of pairs to ExpectCases, which asks Equal about each pair and compares the
 * hashes of those that should be equal. The tolerance tests look at exact decimal boundaries and
 * at values a double cannot hold. The last test calls ReadDecimalNumber directly.
 */
#include "rules/ValueRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

struct ValueCase
{
    const char16_t* first;
    const char16_t* second;
    // Trimming acts only when this is true; normalizing and number comparison act either way, as
    // the cases below show.
    bool isText;
    bool equal;
};

void ExpectCases(const ValueRules& rules, std::initializer_list<ValueCase> cases)
{
    for (const ValueCase& test : cases)
    {
        EXPECT_EQ(rules.Equal(test.first, test.second, test.isText), test.equal)
            << ::testing::PrintToString(std::u16string(test.first)) << " | "
            << ::testing::PrintToString(std::u16string(test.second));
        // Values that are equal must hash alike, or a lookup by hash would miss them; unequal ones
        // may collide, so they are not checked. With tolerance 0.01, 1.0 equals 1.01 and 1.01
        // equals 1.02, so all three need one hash although 1.0 and 1.02 differ.
        if (test.equal)
        {
            EXPECT_EQ(rules.Hash(test.first, test.isText), rules.Hash(test.second, test.isText));
        }
    }
}

TEST(ValueRules, TrimCountsNoWhiteSpaceAtTheEndsOfText)
{
    ValueRules rules;
    rules.trim = true;
    ExpectCases(rules, {{u" 42 ", u"42", true, true},
                        {u"\n\t a b\r\n", u"a b", true, true},
                        {u"a  b", u"a b", true, false},
                        {u" 42 ", u"42", false, false},
                        {u"", u"   ", true, true}});
}

TEST(ValueRules, NormalizeCountsEachRunOfWhiteSpaceAsOneSpace)
{
    ValueRules rules;
    rules.normalizeSpace = true;
    // A run inside the text shrinks to one space but does not vanish, so "ab" stays apart from "a
    // b". The no-break space is not white space in XML and is kept.
    ExpectCases(rules, {{u"  a \n\t b  ", u"a b", true, true},
                        {u"a  b", u"a b", false, true},
                        {u"ab", u"a b", true, false},
                        {u"a\u00A0b", u"a b", true, false}});
}

TEST(ValueRules, NumbersCompareByValue)
{
    ValueRules rules;
    rules.numericTolerance = 0;
    // White space around a number is ignored even without trim. What is no decimal number, such as
    // "1,0", "0x10" or "nan", is compared as text.
    ExpectCases(rules, {{u"1.0", u"1.00", true, true},
                        {u"1.0", u"1e0", false, true},
                        {u"-0", u"0", true, true},
                        {u"+5", u"5.", true, true},
                        {u".5", u"0.5", true, true},
                        {u" 42 ", u"42", true, true},
                        {u"1.0", u"1.01", true, false},
                        {u"NaN", u"NaN", true, true},
                        {u"NaN", u"nan", true, false},
                        {u"1e999", u"2e999", true, false},
                        {u"1,0", u"1.0", true, false},
                        {u"0x10", u"16", true, false},
                        {u"abc", u"abc", true, true}});
    rules.numericTolerance = 0.01;
    ExpectCases(rules, {{u"1.0", u"1.005", true, true}, {u"1.0", u"1.02", true, false}, {u"3", u"x", true, false}});
}

// Differences are computed on the decimals as written, so a value exactly EPS away is equal however
// binary floating point would round it, and one the smallest step further is not.
TEST(ValueRules, ToleranceBoundariesAreExactDecimals)
{
    // In doubles 1.01 - 1.0 comes out slightly above 0.01 and would be refused. The tolerance too
    // must be taken as its short decimal: the double nearest 0.01 lies a little above it, enough
    // to let the third case through.
    struct Boundary
    {
        double tolerance;
        const char16_t* first;
        const char16_t* second;
        bool equal;
    };
    const Boundary cases[] = {
        {0.01, u"1.0", u"1.01", true},
        {0.01, u"1.01", u"1.0", true},
        {0.01, u"1.0", u"1.0100000000000000000001", false},
        {0.2, u"0.1", u"0.3", true},
        {0.2, u"0.3", u"0.1", true},
        {0.1, u"0.1", u"0.3", false},
        {0.01, u"-1.0", u"-1.01", true},
        {0.01, u"-0.005", u"0.005", true},
        {0.01, u"-0.005", u"0.0051", false},
        {0.01, u"1e-2", u"0", true},
        {0.01, u"1.5e1", u"15.01", true},
        {0.01, u"1.5E+1", u"1501e-2", true},
        {0.001, u"15", u"15.0011", false},
        {1e-9, u"0.000000001", u"0", true},
        {1e-9, u"0.0000000010000000000000001", u"0", false},
        {100, u"1e300", u"1.000000000000000000000000000000000000000000000000001e300", false},
        {0, u"1e300", u"10e299", true},
        {0, u"0.1", u"0.1000000000000000000000001", false},
    };
    for (const Boundary& boundary : cases)
    {
        ValueRules rules;
        rules.numericTolerance = boundary.tolerance;
        ExpectCases(rules, {{boundary.first, boundary.second, true, boundary.equal}});
    }
}

// NaN and values beyond a double's range read as text, not as numbers: equal only as written.
TEST(ValueRules, ValuesBeyondADoubleAreText)
{
    ValueRules rules;
    rules.numericTolerance = 1;
    // Read as a number, 1e-999 would be well within the tolerance of 1 from 0; as text the two
    // differ.
    ExpectCases(rules, {{u"1e999", u"1e999", true, true},
                        {u"1e999", u"1.0e999", true, false},
                        {u"1e-999", u"0", true, false},
                        {u"1e-999", u"1e-999", true, true},
                        {u"-1e400", u"-1e400", true, true}});
}

TEST(ValueRules, ReadsDecimalNumbersOnly)
{
    EXPECT_EQ(ReadDecimalNumber(u"1e3"), std::optional<double>(1000));
    EXPECT_EQ(ReadDecimalNumber(u"-2.5E-1"), std::optional<double>(-0.25));
    // All digits are zero, so the exponent cannot matter; 1e-999 below is refused because its
    // value is not zero but too small for a double.
    EXPECT_EQ(ReadDecimalNumber(u"0.000e-999"), std::optional<double>(0));
    for (const char16_t* text : {u"", u"-", u".", u"1e", u"e5", u"1.2.3", u"inf", u"NaN", u"1 2", u"1e-999"})
        EXPECT_FALSE(ReadDecimalNumber(text).has_value()) << ::testing::PrintToString(std::u16string(text));
}

} // namespace
