/*
 * Runs each date text through two readers, one for QString and one for UTF-8 bytes, and requires
 * the same verdict and the same key from both. A table of texts feeds the parameterized test,
 * which also checks the resulting date value. Two plain tests then cover writing a date and
 * reading it back, and the order of the keys.
 */
#include "DateUtils.h"
#include "DbDates.h"
#include <gtest/gtest.h>

namespace {

struct DateCase {
    const char* text;
    bool valid;
    // Read only for valid texts. Refused ones can leave them at zero because the test returns
    // before using them.
    int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
};

class DbDateTextTest : public testing::TestWithParam<DateCase> {};

TEST_P(DbDateTextTest, ParsesBothForms)
{
    const DateCase& c = GetParam();
    TDateTime value = 0;
    // A wrong verdict must end the test here, since the lines below dereference what the readers
    // return.
    ASSERT_EQ(TryDbTextToDate(QString::fromUtf8(c.text), value), c.valid);
    // The embedded engine's collation reads the same text as UTF-8 bytes.
    const std::optional<TDbDateParts> bytes = ParseDbDateUtf8(c.text, qstrlen(c.text));
    ASSERT_EQ(bytes.has_value(), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(bytes->key(), ParseDbDate(QString::fromUtf8(c.text))->key());
    TDateTime expected = ComposeDateTime(EncodeDate(c.y, c.m, c.d), EncodeTime(c.h, c.mi, c.s, c.ms));
    EXPECT_DOUBLE_EQ(value, expected);
}

// Slashed dates are day first, so "12/31/2025" asks for month 31 and is refused. "29/02/2025"
// fails because 2025 is not a leap year. A fraction counts by position: ".5" is 500 ms and ".0451"
// is 45 ms.
INSTANTIATE_TEST_SUITE_P(Texts, DbDateTextTest, testing::Values(
    DateCase{"2025-12-31", true, 2025, 12, 31, 0, 0, 0, 0},
    DateCase{"2025-12-31 14:05:09", true, 2025, 12, 31, 14, 5, 9, 0},
    DateCase{"2025-12-31T14:05:09.123456", true, 2025, 12, 31, 14, 5, 9, 123},
    DateCase{"31/12/2025", true, 2025, 12, 31, 0, 0, 0, 0},
    DateCase{"1/2/2024 08:30", true, 2024, 2, 1, 8, 30, 0, 0},
    DateCase{"29/02/2024", true, 2024, 2, 29, 0, 0, 0, 0},
    DateCase{"29/02/2025", false},
    DateCase{"2025-13-01", false},
    DateCase{"12/31/2025", false},
    DateCase{"31-12-2025", false},
    DateCase{"", false},
    DateCase{"hoy", false},
    // Blanks around, one separator before the time, the fraction cut to milliseconds.
    DateCase{" \t2025-12-31 \n", true, 2025, 12, 31, 0, 0, 0, 0},
    DateCase{"2025-1-5 7:05", true, 2025, 1, 5, 7, 5, 0, 0},
    DateCase{"2025-12-31 10:00:00.5", true, 2025, 12, 31, 10, 0, 0, 500},
    DateCase{"2025-12-31 10:00:00.0451", true, 2025, 12, 31, 10, 0, 0, 45},
    DateCase{"31/12/2025 23:59:59.999 ", true, 2025, 12, 31, 23, 59, 59, 999},
    DateCase{"2025-12-31  10:00", false},
    DateCase{"2025-12-31T", false},
    DateCase{"2025-12-31 10:00:5", false},
    DateCase{"2025-12-31 10:00:00.", false},
    DateCase{"2025-12-31 10", false},
    DateCase{"2025-12-31 123:00", false},
    DateCase{"2025-12-31 24:00", false},
    DateCase{"2025-12-31 10:60", false},
    DateCase{"02025-12-31", false},
    DateCase{"2025-012-31", false},
    DateCase{"0000-01-01", false},
    DateCase{"31/12/20255", false},
    DateCase{"31/12/2025T10:00", false},
    DateCase{"31/12/2025 x", false},
    DateCase{"\xef\xbc\x92" "025-12-31", false}));

TEST(DbDates, TextRoundTripKeepsMilliseconds)
{
    const TDateTime value = ComposeDateTime(EncodeDate(2026, 1, 5), EncodeTime(7, 8, 9, 45));
    // The zero in ".045" matters: written as ".45" it would read back as 450 ms.
    EXPECT_EQ(DateToDbText(value), QStringLiteral("2026-01-05 07:08:09.045"));
    EXPECT_EQ(DateToDbText(EncodeDate(1999, 9, 30)), QStringLiteral("1999-09-30 00:00:00"));
    TDateTime back = 0;
    ASSERT_TRUE(TryDbTextToDate(DateToDbText(value), back));
    // Whole milliseconds are compared, so a tiny rounding difference between the two doubles does
    // not fail the test.
    EXPECT_EQ(DateTimeToMilliseconds(back), DateTimeToMilliseconds(value));
}

TEST(DbDates, BothFormsGiveTheSameKey)
{
    EXPECT_EQ(ParseDbDate(QStringLiteral("31/12/2025"))->key(), ParseDbDate(QStringLiteral("2025-12-31 00:00:00"))->key());
    // Compared as plain text, "31/12/2024" would come after "2025-01-01"; the key has to follow
    // the calendar.
    EXPECT_LT(ParseDbDate(QStringLiteral("31/12/2024"))->key(), ParseDbDate(QStringLiteral("2025-01-01"))->key());
}

} // namespace
