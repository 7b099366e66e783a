#pragma once
// Date and time routines of the class library on the day-count TDateTime:
// proleptic Gregorian calendar, negative values before 30/12/1899 with the
// fraction always the time of day.
#include "Variant.h"
#include <cstdint>

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = MinsPerDay * 60;
constexpr qint64 MSecsPerDay = qint64(SecsPerDay) * 1000;

bool IsLeapYear(uint16_t year);
uint16_t DaysInAMonth(uint16_t year, uint16_t month);

bool TryEncodeDate(uint16_t year, uint16_t month, uint16_t day, TDateTime& date);
TDateTime EncodeDate(uint16_t year, uint16_t month, uint16_t day);  // EConvertError when invalid
void DecodeDate(TDateTime date, uint16_t& year, uint16_t& month, uint16_t& day);
uint16_t DayOfWeek(TDateTime date);  // 1 = Sunday .. 7 = Saturday

bool TryEncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec, TDateTime& time);
TDateTime EncodeTime(uint16_t hour, uint16_t min, uint16_t sec, uint16_t msec);  // EConvertError when invalid
void DecodeTime(TDateTime time, uint16_t& hour, uint16_t& min, uint16_t& sec, uint16_t& msec);

// Date plus time as the class library joins them: before 1899 the time is subtracted.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

TDateTime Now();
TDateTime Date();
TDateTime Time();

// Whole milliseconds since 1 January of year 1, rounded as the class library does.
qint64 DateTimeToMilliseconds(TDateTime value);
qint64 DaysBetween(TDateTime a, TDateTime b);  // whole days, order ignored
TDateTime IncDay(TDateTime value, int days = 1);
