/*
 * Converts between the day-count TDateTime and calendar or clock fields. Encoding counts days from
 * 1 January of year 1 and subtracts DateDelta, so zero is 30 December 1899. Decoding goes through
 * ToTimeStamp, which rounds to whole milliseconds before it splits day from time, so the decoders
 * agree on where a day ends. The Try forms return false and leave their result alone on invalid
 * fields; the Encode forms raise instead.
 */
#include "DateUtils.h"
#include "SysUtils.h"
#include <QDateTime>
#include <cmath>

namespace {

// Days from 1 January of year 1 (day 0) to 30 December 1899.
constexpr qint64 DateDelta = 693593;

// Days since 1 January of year 1 (day 0) for a valid date.
qint64 DaysFromCivil(int y, int m, int d)
{
    const int yy = y - 1;
    // 365 days for each earlier year plus one for each leap year among them. For 1 January 1900
    // this gives 693595, and less DateDelta the value 2.
    qint64 days = qint64(yy) * 365 + yy / 4 - yy / 100 + yy / 400;
    for (int i = 1; i < m; ++i)
        days += DaysInAMonth(uint16_t(y), uint16_t(i));
    return days + d - 1;
}

void CivilFromDays(qint64 days, int& y, int& m, int& d)
{
    // 400-year cycles hold 146097 days; the rest is walked year by year.
    y = 1 + int(days / 146097) * 400;
    days %= 146097;
    // The remainder is shorter than a full cycle, so the walk ends within its 400 years. The count
    // must not be negative; DecodeDate sees to that.
    while (true) {
        const int len = IsLeapYear(uint16_t(y)) ? 366 : 365;
        if (days < len)
            break;
        days -= len;
        ++y;
    }
    m = 1;
    while (days >= DaysInAMonth(uint16_t(y), uint16_t(m))) {
        days -= DaysInAMonth(uint16_t(y), uint16_t(m));
        ++m;
    }
    d = int(days) + 1;
}

// Splits a value into whole days since year 1 and milliseconds of the day.
void ToTimeStamp(TDateTime value, qint64& days, qint64& msecs)
{
    const double scaled = std::nearbyint(value * double(MSecsPerDay));
    // Checked before the cast, because converting an infinity, a NaN or a number beyond 64 bits to
    // an integer is undefined.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18)
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    const qint64 total = qint64(scaled);
    // Division drops the fraction towards zero and the remainder is taken from the absolute value,
    // as the fraction is the time of day on both sides of zero: -1.25 is day -1, 29 December 1899,
    // at 06:00.
    days = total / MSecsPerDay + DateDelta;
    msecs = std::llabs(total) % MSecsPerDay;
}

}  // namespace

bool IsLeapYear(uint16_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

uint16_t DaysInAMonth(uint16_t year, uint16_t month)
{
    static const uint16_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& date)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    date = double(DaysFromCivil(year, month, day) - DateDelta);
    return true;
}

TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day)
{
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Argumento no válido para formar una fecha"));
    return result;
}

void DecodeDate(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day)
{
    qint64 days, msecs;
    ToTimeStamp(date, days, msecs);
    // A value before year 1 has no fields here and gives zeros, which callers must expect before
    // using the month as an index.
    if (days < 0) {
        year = month = day = 0;
        return;
    }
    int y, m, d;
    CivilFromDays(days, y, m, d);
    year = uint16_t(y);
    month = uint16_t(m);
    day = uint16_t(d);
}

// The second remainder keeps the result in 1 to 7 for negative day counts too. Day zero of
// TDateTime, 693593, gives 7, a Saturday.
uint16_t DayOfWeek(TDateTime date)
{
    qint64 days, msecs;
    ToTimeStamp(date, days, msecs);
    // 1 January of year 1 was a Monday.
    return uint16_t(((days + 1) % 7 + 7) % 7 + 1);
}

bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime& time)
{
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000)
        return false;
    time = double(((qint64(hour) * 60 + min) * 60 + sec) * 1000 + msec) / double(MSecsPerDay);
    return true;
}

TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec)
{
    TDateTime result;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError(QStringLiteral("Argumento no válido para formar una hora"));
    return result;
}

void DecodeTime(TDateTime time, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec)
{
    qint64 days, ms;
    ToTimeStamp(time, days, ms);
    hour = uint16_t(ms / 3600000);
    min = uint16_t(ms / 60000 % 60);
    sec = uint16_t(ms / 1000 % 60);
    msec = uint16_t(ms % 1000);
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    // For -1 and 0.25 the result is -1.25; adding would give -0.75, which decodes as 18:00 of the
    // following day.
    return date < 0 ? date - std::fabs(time) : date + std::fabs(time);
}

TDateTime DateOf(TDateTime value)
{
    return std::trunc(value);
}

TDateTime TimeOf(TDateTime value)
{
    return std::fabs(value - std::trunc(value));
}

TDateTime Now()
{
    // The clock is read once for both parts, so midnight cannot fall between reading the date and
    // the time.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return ComposeDateTime(EncodeDate(uint16_t(d.year()), uint16_t(d.month()), uint16_t(d.day())),
                           EncodeTime(uint16_t(t.hour()), uint16_t(t.minute()), uint16_t(t.second()),
                                      uint16_t(t.msec())));
}

TDateTime Date()
{
    return DateOf(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

qint64 DateTimeToMilliseconds(TDateTime value)
{
    qint64 days, msecs;
    ToTimeStamp(value, days, msecs);
    // Unlike the raw values, these counts rise with time before 1899 as well, so DaysBetween can
    // subtract them.
    return days * MSecsPerDay + msecs;
}

qint64 DaysBetween(TDateTime a, TDateTime b)
{
    return std::llabs(DateTimeToMilliseconds(a) - DateTimeToMilliseconds(b)) / MSecsPerDay;
}

TDateTime IncDay(TDateTime value, int days)
{
    return value + days;
}
