/*
 * Checks when ValueRules takes two values as equal and which texts ReadDecimalNumber accepts. Each
 * ValueRules test switches on a single option and hands a table of pairs to ExpectCases, which
 * checks Equal and, for equal pairs, Hash.
 */
#include "rules/ValueRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

// isText tells element text from an attribute value, as a rule may treat them differently.
struct ValueCase
{
    const char16_t* first;
    const char16_t* second;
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
        // Equal values must hash alike, or a lookup by hash would miss them. Unequal values may
        // collide, so nothing is asked of their hashes.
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
    // Only the ends are trimmed, so "a  b" still differs from "a b", and the attribute pair with "
    // 42 " stays different.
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
    // Runs at the ends vanish altogether, and attributes are covered too. The no-break space
    // U+00A0 does not count as white space.
    ExpectCases(rules, {{u"  a \n\t b  ", u"a b", true, true},
                        {u"a  b", u"a b", false, true},
                        {u"ab", u"a b", true, false},
                        {u"a\u00A0b", u"a b", true, false}});
}

TEST(ValueRules, NumbersCompareByValue)
{
    ValueRules rules;
    rules.numericTolerance = 0;
    // A tolerance of 0 still compares by value, unlike an unset one. Texts that are not numbers
    // compare as characters, so "NaN" equals itself but not "nan"; 1e999 and 2e999 exceed the
    // range of a double and must stay different.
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
    // 1.005 is 0.005 away from 1.0 and passes, 1.02 is 0.02 away and does not. The hashes of 1.0
    // and 1.005 must agree as well, so the hash cannot tell such neighbours apart.
    rules.numericTolerance = 0.01;
    ExpectCases(rules, {{u"1.0", u"1.005", true, true}, {u"1.0", u"1.02", true, false}, {u"3", u"x", true, false}});
}

TEST(ValueRules, ReadsDecimalNumbersOnly)
{
    EXPECT_EQ(ReadDecimalNumber(u"1e3"), std::optional<double>(1000));
    EXPECT_EQ(ReadDecimalNumber(u"-2.5E-1"), std::optional<double>(-0.25));
    // The whole text must be one number: a lone sign or point, an exponent without digits and
    // anything left over give no value.
    for (const char16_t* text : {u"", u"-", u".", u"1e", u"e5", u"1.2.3", u"inf", u"NaN", u"1 2"})
        EXPECT_FALSE(ReadDecimalNumber(text).has_value()) << ::testing::PrintToString(std::u16string(text));
}

} // namespace
