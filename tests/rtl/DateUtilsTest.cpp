/*
 * Exercises the day arithmetic under the date type, where whole days count from 30/12/1899 and the
 * fraction is the time of day. A table of known day numbers fixes the absolute values, and a walk
 * through five centuries then checks that each following day is exactly one higher. The rest
 * covers invalid input, negative values, rounding near midnight, differences and weekdays.
 */
#include "SysUtils.h"
#include <QDate>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

namespace {

// Pairs a calendar date with its day number, which is negative before the origin. Whole numbers of
// this size are exact in a double, so the tests may compare them with plain equality.
struct DateCase {
    uint16_t y, m, d;
    double serial;
};

// Serial numbers around the 1899 origin, the 1900 and 2000 century years and the ends of the range.
const DateCase kDates[] = {
    {1899, 12, 30, 0},      {1899, 12, 31, 1},      {1900, 1, 1, 2},       {1900, 2, 28, 60},
    {1900, 3, 1, 61},       {1899, 12, 29, -1},     {1899, 1, 1, -363},    {2000, 2, 29, 36585},
    {2000, 3, 1, 36586},    {2000, 1, 1, 36526},    {1600, 2, 29, -109512}, {1, 1, 1, -693593},
    {9999, 12, 31, 2958465}, {2012, 2, 29, 40968},  {2013, 3, 5, 41338},
};

TEST(DateUtils, EncodeAndDecodeKnownSerials)
{
    // The neighbours in the table matter: 28 February 1900 is 60 and 1 March is 61, because 1900
    // has no leap day, while 29 February 2000 at 36585 does lie between its neighbours.
    for (const auto& c : kDates) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.y).arg(c.m).arg(c.d).toStdString());
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial);
        uint16_t y, m, d;
        DecodeDate(c.serial, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST(DateUtils, EveryDayRoundTripsAcrossCenturies)
{
    // Walks 1599..2101, covering 1600 and 2000 (leap) and 1700, 1800, 1900, 2100 (not leap).
    double serial = EncodeDate(1599, 1, 1);
    for (uint16_t y = 1599; y <= 2101; ++y) {
        for (uint16_t m = 1; m <= 12; ++m) {
            // DaysInAMonth sets the length of this loop and is therefore tested too. If it gave 28
            // for February 2000, serial would be one behind on 1 March and the next comparison
            // would fail.
            for (uint16_t d = 1; d <= DaysInAMonth(y, m); ++d) {
                // ASSERT ends the walk at the first mismatch; with EXPECT, one slipped day could
                // report a failure for every day after it.
                ASSERT_EQ(EncodeDate(y, m, d), serial) << y << "-" << m << "-" << d;
                uint16_t yy, mm, dd;
                DecodeDate(serial, yy, mm, dd);
                ASSERT_TRUE(yy == y && mm == m && dd == d) << serial;
                serial += 1;
            }
        }
    }
}

TEST(DateUtils, LeapYearsAreGregorian)
{
    // A century year is leap only when 400 divides it: 2000 is 5 times 400, whereas 1900 leaves a
    // remainder.
    const struct { uint16_t y; bool leap; } cases[] = {
        {1600, true}, {1700, false}, {1900, false}, {2000, true}, {2012, true}, {2013, false}, {2100, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsLeapYear(c.y), c.leap) << c.y;
}

TEST(DateUtils, InvalidDatesRaiseConvertError)
{
    // Years run from 1 to 9999, so 0 and 10000 are refused along with impossible months and days.
    // Both entry points must agree: the Try form returns false and leaves out at 123, and the
    // other raises.
    const uint16_t bad[][3] = {{1900, 2, 29}, {2013, 2, 29}, {2100, 2, 29}, {2010, 1, 32}, {2010, 4, 31},
                               {2010, 0, 1},  {2010, 13, 1}, {2010, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
    for (const auto& b : bad) {
        TDateTime out = 123;
        EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], out));
        EXPECT_EQ(out, 123);
        EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError);
    }
}

TEST(DateUtils, TimeOfDayEncodesAndDecodes)
{
    // The value is the milliseconds since midnight divided by 86400000. The last row is one
    // millisecond short of a full day, a fraction binary cannot hold exactly, and decoding must
    // still return 999 and not 998.
    const struct { uint16_t h, m, s, ms; double value; } cases[] = {
        {0, 0, 0, 0, 0.0}, {12, 0, 0, 0, 0.5}, {6, 0, 0, 0, 0.25}, {18, 0, 0, 0, 0.75}, {23, 59, 59, 999, 86399999.0 / 86400000}};
    for (const auto& c : cases) {
        const TDateTime t = EncodeTime(c.h, c.m, c.s, c.ms);
        EXPECT_DOUBLE_EQ(t, c.value);
        uint16_t h, m, s, ms;
        DecodeTime(t, h, m, s, ms);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(s, c.s);
        EXPECT_EQ(ms, c.ms);
    }
    // The upper limits are exclusive, and an excess is refused, not carried into the next unit.
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DateUtils, NegativeValuesKeepTheTimeAsAPositiveFraction)
{
    // -1.25 is 29/12/1899 at 06:00, not 28/12/1899 at 18:00.
    uint16_t y, m, d, h, n, s, ms;
    DecodeDate(-1.25, y, m, d);
    DecodeTime(-1.25, h, n, s, ms);
    EXPECT_EQ(QStringLiteral("%1-%2-%3 %4").arg(y).arg(m).arg(d).arg(h), QStringLiteral("1899-12-29 6"));
    // On a negative day the time is subtracted: day -1 with 0.25 is -1.25. Plain addition would
    // give -0.75, which is a time on day 0.
    EXPECT_EQ(ComposeDateTime(-1, 0.25), -1.25);
    EXPECT_EQ(ComposeDateTime(2, 0.25), 2.25);
    EXPECT_EQ(DateOf(-1.25), -1);
    EXPECT_EQ(TimeOf(-1.25), 0.25);
}

TEST(DateUtils, AlmostMidnightRoundsToTheNextDay)
{
    uint16_t y, m, d, h, n, s, ms;
    // The gap is about 8.6 microseconds. Date and time have to round the same way: if only the
    // time did, the result would be 31/12/1899 at 00:00, a full day early.
    const TDateTime v = 2.0 - 1e-10;  // far below a millisecond before 1/1/1900
    DecodeDate(v, y, m, d);
    DecodeTime(v, h, n, s, ms);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(m, 1);
    EXPECT_EQ(y, 1900);
    // The four parts are unsigned, so a zero sum means that each of them is zero.
    EXPECT_EQ(h + n + s + ms, 0);
}

TEST(DateUtils, DaysBetweenCountsWholeDaysEitherWay)
{
    // What counts is elapsed time, not midnights passed: 1.75 to 2.5 is 0.75 of a day and gives 0.
    // On a true time line -1.25 lies at -0.75, which puts 1.25 exactly 2 days later.
    const struct { TDateTime a, b; qint64 days; } cases[] = {
        {EncodeDate(2010, 1, 1), EncodeDate(2010, 12, 31), 364},
        {EncodeDate(2010, 12, 31), EncodeDate(2010, 1, 1), 364},
        {EncodeDate(2012, 2, 28), EncodeDate(2012, 3, 1), 2},
        {EncodeDate(1899, 12, 29), EncodeDate(1900, 1, 1), 3},
        {1.75, 2.5, 0},
        {1.5, 2.5, 1},
        {-1.25, 1.25, 2},  // 29/12 06:00 to 31/12 06:00
    };
    for (const auto& c : cases)
        EXPECT_EQ(DaysBetween(c.a, c.b), c.days) << c.a << " " << c.b;
}

TEST(DateUtils, DayOfWeekStartsOnSunday)
{
    // Days are numbered 1 for Sunday to 7 for Saturday. Dates far before the origin are included
    // because % in C++ keeps the sign: -693587 % 7 is -6, not 1, so a weekday formula needs a
    // correction for negative values.
    EXPECT_EQ(DayOfWeek(0), 7);                         // 30/12/1899, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2013, 3, 5)), 3);    // a Tuesday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 27)), 1);  // a Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);       // a Monday
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1) - 1), 1);   // the Sunday before year 1
}

TEST(DateUtils, ValuesBeyondAnyDateRaise)
{
    uint16_t y, m, d;
    // NaN makes every ordered comparison false, so it slips past a test such as "less than minimum
    // or greater than maximum". Converting NaN, infinity or 1e300 to an integer is undefined in
    // C++, hence the demand for an exception first.
    EXPECT_THROW(DecodeDate(std::nan(""), y, m, d), EInvalidOp);
    EXPECT_THROW(DecodeDate(1e300, y, m, d), EInvalidOp);
    EXPECT_THROW(FormatDateTime(QStringLiteral("dd"), std::numeric_limits<double>::infinity()), EInvalidOp);
}

TEST(DateUtils, NowHasTodaysDateAndATime)
{
    const TDateTime now = Now();
    const QDate today = QDate::currentDate();
    uint16_t y, m, d;
    DecodeDate(now, y, m, d);
    // A run across midnight may see the next day.
    const QDate seen(y, m, d);
    EXPECT_TRUE(seen == today || seen == today.addDays(1));
    // DateOf leaves the value unchanged only when it carries no time of day.
    EXPECT_EQ(Date(), DateOf(Date()));
}

}  // namespace
