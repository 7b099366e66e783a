/*
 * Pins how dates and times become text and how such text is read back. The formatting tests pass a
 * value and a pattern to FormatDateTime, the reading tests go the other way through StrToDate,
 * TryStrToDate and StrToDateTime, and a round trip joins the two. Where a call passes no settings,
 * the expected text rests on the defaults checked in the first test, so changing a default there
 * breaks later tests as well.
 */
#include "SysUtils.h"
#include <gtest/gtest.h>

namespace {

// The afternoon hour tells a 24-hour pattern from a 12-hour one, and the one-digit day, month,
// minute and second show whether a pattern pads. The 45 milliseconds give "045" under zzz but "45"
// under z.
TDateTime Tuesday5March2013At140709()
{
    // A TDateTime counts days and keeps the time as a fraction of a day, so a date and a time can
    // simply be added.
    return EncodeDate(2013, 3, 5) + EncodeTime(14, 7, 9, 45);
}

TEST(DateFormat, ColombianDefaults)
{
    const TFormatSettings fs;
    EXPECT_EQ(fs.DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(fs.ThousandSeparator, QLatin1Char('.'));
    EXPECT_EQ(fs.DateSeparator, QLatin1Char('/'));
    EXPECT_EQ(fs.ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
    // Name arrays count from 0, so month 9 sits at index 8. Days start at Sunday, which puts
    // miércoles at index 3.
    EXPECT_EQ(fs.LongMonthNames[0], QStringLiteral("enero"));
    EXPECT_EQ(fs.LongMonthNames[8], QStringLiteral("septiembre"));
    EXPECT_EQ(fs.ShortMonthNames[11], QStringLiteral("dic"));
    EXPECT_EQ(fs.LongDayNames[3], QStringLiteral("miércoles"));
}

TEST(DateFormat, Patterns)
{
    const TFormatSettings fs;
    // Letters count in either case, and text in single or double quotes is copied as it stands. In
    // "hh:mm dd/mm" the first mm follows the hour and gives 07, while the second follows the day
    // and gives 03. An am/pm mark anywhere in the pattern turns hour 14 into 2.
    const struct { const char* format; const char* text; } cases[] = {
        {"dd/mm/yyyy", "05/03/2013"},
        {"d/m/yy", "5/3/13"},
        {"dd' de 'mmmm' de 'yyyy", "05 de marzo de 2013"},
        {"dd \"de\" mmmm", "05 de marzo"},
        {"DD/MM/YYYY", "05/03/2013"},
        {"ddd dddd mmm", "mar martes mar"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"h:n:s.z", "14:7:9.45"},
        {"hh:mm", "14:07"},          // m right after h is the minute
        {"hh:mm dd/mm", "14:07 05/03"},
        {"h am/pm", "2 pm"},
        {"h AM/PM", "2 PM"},
        {"hh a/p", "02 p"},
        {"h ampm", "2 p. m."},
        {"ddddd", "05/03/2013"},
        {"dddddd", "martes, 5 de marzo de 2013"},
        {"c", "05/03/2013 14:07:09"},
        {"yyyymmdd", "20130305"},
        {"'mm' mm", "mm 03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), Tuesday5March2013At140709(), fs),
                  QString::fromUtf8(c.text))
            << c.format;
}

TEST(DateFormat, SeparatorsComeFromTheSettings)
{
    TFormatSettings fs;
    // The slash and colon in a pattern are placeholders that the settings replace, not literal
    // characters.
    fs.DateSeparator = QLatin1Char('-');
    fs.TimeSeparator = QLatin1Char('.');
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Tuesday5March2013At140709(), fs),
              QStringLiteral("05-03-2013 14.07"));
}

TEST(DateFormat, TwelveHourClockAtMidnightAndNoon)
{
    // Hour 0 and hour 12 both show as 12 on this clock; 0.5 is half a day, hence noon.
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), EncodeDate(2013, 3, 5)), QStringLiteral("12 am"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("h am/pm"), EncodeDate(2013, 3, 5) + 0.5), QStringLiteral("12 pm"));
}

TEST(DateFormat, DateTimeToStrShowsTheTimeOnlyWhenThereIsOne)
{
    EXPECT_EQ(DateTimeToStr(EncodeDate(2013, 3, 5)), QStringLiteral("05/03/2013"));
    EXPECT_EQ(DateTimeToStr(Tuesday5March2013At140709()), QStringLiteral("05/03/2013 14:07:09"));
    // Day zero with a time shows the time alone, but a plain 0 still shows its date instead of an
    // empty text.
    EXPECT_EQ(DateTimeToStr(0.5), QStringLiteral("12:00:00"));
    EXPECT_EQ(DateTimeToStr(0), QStringLiteral("30/12/1899"));
    // For negative values the whole part is the day and the fraction still counts forward: -1.25
    // is day -1 at 06:00, not a moment in day -2.
    EXPECT_EQ(DateToStr(-1.25), QStringLiteral("29/12/1899"));
}

TEST(DateFormat, StrToDateFollowsTheShortDateOrder)
{
    // The expected numbers stand in year, month, day order whatever order the format has. As an
    // example of the sliding window, in 2025 it opens at 1975, so 80 gives 1980 and 13 gives 2013.
    const struct { const char* format; const char* text; uint16_t y, m, d; } cases[] = {
        {"dd/mm/yyyy", "05/03/2013", 2013, 3, 5},
        {"dd/mm/yyyy", "5/3/2013", 2013, 3, 5},
        {"dd/mm/yyyy", " 05/03/2013 ", 2013, 3, 5},
        {"dd/mm/yyyy", "29/02/2012", 2012, 2, 29},
        {"dd/mm/yyyy", "5/3/13", 2013, 3, 5},  // two-digit years: within 50 years back of now
        {"dd/mm/yyyy", "5/3/80", 1980, 3, 5},
        {"dd/mm/yyyy", "1/1/0099", 99, 1, 1},  // more than two digits is the year as written
        {"mm/dd/yyyy", "03/05/2013", 2013, 3, 5},
        {"yyyy/mm/dd", "2013/03/05", 2013, 3, 5},
        {"yyyy-mm-dd", "2013-03-05", 2013, 3, 5},  // the format's own separator reads back too
    };
    for (const auto& c : cases) {
        TFormatSettings fs;
        // DateSeparator keeps its default slash here, so the row with dashes can only pass if the
        // separator is also taken from the format.
        fs.ShortDateFormat = QString::fromUtf8(c.format);
        EXPECT_EQ(StrToDate(QString::fromUtf8(c.text), fs), EncodeDate(c.y, c.m, c.d)) << c.format << " " << c.text;
    }
}

TEST(DateFormat, StrToDateRejectsWhatIsNotADate)
{
    const char* bad[] = {"", "31/02/2013", "29/02/2013", "05/13/2013", "0/3/2013", "05/03/2013x",
                         "05.03.2013", "abc", "05//2013", "05/03/2013 14:00"};
    for (const char* text : bad) {
        // The 7 is a marker: a failed conversion must leave the caller's variable as it was.
        TDateTime out = 7;
        EXPECT_FALSE(TryStrToDate(QString::fromUtf8(text), out)) << text;
        EXPECT_EQ(out, 7);
    }
    try {
        StrToDate(QStringLiteral("31/02/2013"));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'31/02/2013' no es una fecha válida"));
    }
}

TEST(DateFormat, TwoNumbersMeanThisYear)
{
    uint16_t y, m, d;
    // The expected year comes from the clock, because a text with only day and month takes the
    // current one.
    DecodeDate(Date(), y, m, d);
    EXPECT_EQ(StrToDate(QStringLiteral("05/03")), EncodeDate(y, 3, 5));
}

TEST(DateFormat, DateTextRoundTripsUnderEachOrder)
{
    for (const char* format : {"dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd", "d/m/yyyy"}) {
        TFormatSettings fs;
        fs.ShortDateFormat = QString::fromUtf8(format);
        // The range lies on both sides of day zero, 30/12/1899, so negative dates are covered too.
        // Steps of 13 days keep it to 225 dates per format.
        for (TDateTime d = EncodeDate(1896, 1, 1); d < EncodeDate(1904, 1, 1); d += 13)
            ASSERT_EQ(StrToDate(DateToStr(d, fs), fs), d) << format << " " << DateToStr(d, fs).toStdString();
    }
}

TEST(DateFormat, StrToDateTimeReadsDateAndTime)
{
    // A time alone lands on day zero, so its value is just the fraction. 12:00 AM is hour 0 and
    // adds nothing to the date.
    const struct { const char* text; double value; } cases[] = {
        {"05/03/2013 14:07:09", EncodeDate(2013, 3, 5) + EncodeTime(14, 7, 9, 0)},
        {"05/03/2013 14:07", EncodeDate(2013, 3, 5) + EncodeTime(14, 7, 0, 0)},
        {"05/03/2013", EncodeDate(2013, 3, 5)},
        {"05/03/2013 2:07 p. m.", EncodeDate(2013, 3, 5) + EncodeTime(14, 7, 0, 0)},
        {"05/03/2013 12:00 AM", EncodeDate(2013, 3, 5)},
        {"14:07", EncodeTime(14, 7, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StrToDateTime(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_THROW(StrToDateTime(QStringLiteral("05/03/2013 25:00")), EConvertError);
    // With AM or PM present the hour must fit the twelve-hour clock, so 13 is refused.
    EXPECT_THROW(StrToTime(QStringLiteral("13:00 PM")), EConvertError);
}

}  // namespace
