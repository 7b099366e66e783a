#pragma once
// Process-wide number and date format settings of the class library and the
// conversions between numbers, dates and text that follow them. The defaults
// are those of Colombian Spanish.
#include "Variant.h"
#include <QChar>
#include <QString>
#include <cstdint>
#include <initializer_list>

struct TFormatSettings {
    QString CurrencyString = QStringLiteral("$");
    uint8_t CurrencyDecimals = 2;
    QChar ThousandSeparator = QLatin1Char('.');
    QChar DecimalSeparator = QLatin1Char(',');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar ListSeparator = QLatin1Char(';');
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString = QStringLiteral("a. m.");
    QString TimePMString = QStringLiteral("p. m.");
    QString ShortMonthNames[12];
    QString LongMonthNames[12];
    QString ShortDayNames[7];  // Sunday first
    QString LongDayNames[7];
    int TwoDigitYearCenturyWindow = 50;

    TFormatSettings();
};

extern TFormatSettings FormatSettings;

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// Dates and times
QString DateToStr(TDateTime date, const TFormatSettings& fs = FormatSettings);
QString TimeToStr(TDateTime time, const TFormatSettings& fs = FormatSettings);
QString DateTimeToStr(TDateTime value, const TFormatSettings& fs = FormatSettings);
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs = FormatSettings);
bool TryStrToDate(const QString& s, TDateTime& value, const TFormatSettings& fs = FormatSettings);
bool TryStrToTime(const QString& s, TDateTime& value, const TFormatSettings& fs = FormatSettings);
bool TryStrToDateTime(const QString& s, TDateTime& value, const TFormatSettings& fs = FormatSettings);
TDateTime StrToDate(const QString& s, const TFormatSettings& fs = FormatSettings);      // EConvertError
TDateTime StrToTime(const QString& s, const TFormatSettings& fs = FormatSettings);      // EConvertError
TDateTime StrToDateTime(const QString& s, const TFormatSettings& fs = FormatSettings);  // EConvertError

// Floating-point numbers (rounding half away from zero, as the class library formats)
QString FloatToStr(long double value, const TFormatSettings& fs = FormatSettings);
QString FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs = FormatSettings);
QString FormatFloat(const QString& format, long double value, const TFormatSettings& fs = FormatSettings);
QString CurrToStr(long double value, const TFormatSettings& fs = FormatSettings);
bool TryStrToFloat(const QString& s, long double& value, const TFormatSettings& fs = FormatSettings);
bool TryStrToFloat(const QString& s, double& value, const TFormatSettings& fs = FormatSettings);
long double StrToFloat(const QString& s, const TFormatSettings& fs = FormatSettings);  // EConvertError
long double StrToFloatDef(const QString& s, long double def, const TFormatSettings& fs = FormatSettings);

// Integers
QString IntToStr(qint64 value);
QString IntToHex(qint64 value, int digits);
bool TryStrToInt(const QString& s, int& value);
bool TryStrToInt64(const QString& s, qint64& value);
int StrToInt(const QString& s);        // EConvertError
qint64 StrToInt64(const QString& s);   // EConvertError
int StrToIntDef(const QString& s, int def);
qint64 StrToInt64Def(const QString& s, qint64 def);

// Booleans
QString BoolToStr(bool value, bool useBoolStrs = false);
bool TryStrToBool(const QString& s, bool& value);
bool StrToBool(const QString& s);  // EConvertError

// Format of the class library: %s %d %u %x %f %n %g %e %%, with index, "-", width and precision.
QString Format(const QString& format, std::initializer_list<Variant> args,
               const TFormatSettings& fs = FormatSettings);
