/*
 * Runs a table of texts through IsDateTime and compares each answer with the rules of
 * xsd:dateTime. Every row is a test of its own, so one wrong answer does not hide another.
 */
#include "placeholders/DateTimeValue.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct DateTimeCase
{
    const char16_t* text;
    bool dateTime;
};

class DateTimes : public ::testing::TestWithParam<DateTimeCase>
{
};

TEST_P(DateTimes, AreReadAsXsdDateTime)
{
    EXPECT_EQ(IsDateTime(GetParam().text), GetParam().dateTime) << std::u16string(GetParam().text).size();
}

// Many rows sit on either side of a limit: 2000-02-29 passes because 2000 divides by 400, and
// 1900-02-29 fails because 1900 divides by 100 only; 24:00:00 passes and 24:00:01 fails; +14:00
// passes and +14:30 fails. A year may have five digits, but not when the first is a zero.
INSTANTIATE_TEST_SUITE_P(
    Table, DateTimes,
    ::testing::Values(DateTimeCase{u"2027-01-03T19:22:00", true}, DateTimeCase{u"2027-01-03T19:22:00Z", true},
                      DateTimeCase{u"2027-01-03T19:22:00.5-08:00", true},
                      DateTimeCase{u"  2027-01-03T19:22:00+14:00\n", true}, DateTimeCase{u"-0044-03-15T12:00:00", true},
                      DateTimeCase{u"12027-01-03T00:00:00", true}, DateTimeCase{u"2024-02-29T00:00:00", true},
                      DateTimeCase{u"2000-02-29T00:00:00", true}, DateTimeCase{u"2027-01-03T24:00:00", true},
                      DateTimeCase{u"1900-02-29T00:00:00", false}, DateTimeCase{u"2027-04-31T00:00:00", false},
                      DateTimeCase{u"2027-13-01T00:00:00", false}, DateTimeCase{u"2027-01-03T24:00:01", false},
                      DateTimeCase{u"2027-01-03T23:60:00", false}, DateTimeCase{u"2027-01-03T23:00:60", false},
                      DateTimeCase{u"2027-01-03T23:00:00+14:30", false}, DateTimeCase{u"2027-01-03T23:00:00.", false},
                      DateTimeCase{u"2027-01-03 23:00:00", false}, DateTimeCase{u"2027-01-03", false},
                      DateTimeCase{u"02027-01-03T00:00:00", false}, DateTimeCase{u"27-01-03T00:00:00", false},
                      DateTimeCase{u"2027-1-03T00:00:00", false}, DateTimeCase{u"", false}));

} // namespace
