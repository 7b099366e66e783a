/*
 * Pins how floating-point numbers are written as text and read back. FloatToStr, FloatToStrF and
 * FormatFloat cover the general form, fixed layouts and custom patterns, while TryStrToFloat and
 * StrToFloat cover reading; the last test feeds written text to the reader. Unless settings are
 * passed, the decimal separator is a comma and the thousand separator a point. An L suffix on a
 * literal matters, since the same digits stored as a double can round differently.
 */
#include "SysUtils.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(FloatFormat, FloatToStrIsFifteenDigitsGeneral)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 as doubles is slightly above 0.3 and still
    // prints "0,3". The rows at 999999999999999 and 1e15 mark where a 16th whole digit forces an
    // exponent, and those at 0.0001 and 0.00001 mark the same switch for small values.
    const struct { long double value; const char* text; } cases[] = {
        {0, "0"},
        {1.5L, "1,5"},
        {-1.5L, "-1,5"},
        {1234567.891L, "1234567,891"},
        {0.1 + 0.2, "0,3"},
        {2.0L / 3, "0,666666666666667"},
        {999999999999999.0L, "999999999999999"},
        {1e15L, "1E15"},
        {123456789012345678.0L, "1,23456789012346E17"},
        {0.0001L, "0,0001"},
        {0.00001L, "1E-5"},
        {-1.5e-7L, "-1,5E-7"},
        {100, "100"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST(FloatFormat, FloatToStrFFixedAndNumber)
{
    // Precision counts significant digits and digits counts decimals; precision is applied first.
    // So 1234567890.55 at 11 digits becomes 1234567890.6, which two decimals then show as ",60". A
    // negative value that rounds to zero loses its sign, as -0.001 does.
    const struct { long double value; TFloatFormat format; int precision, digits; const char* text; } cases[] = {
        {1234567.5L, ffNumber, 11, 2, "1.234.567,50"},          // the amount format
        {79123456, ffNumber, 11, 0, "79.123.456"},              // the identity-number format
        {0.123456789L, ffNumber, 11, 5, "0,12346"},             // the coefficient format
        {1234567890.55L, ffNumber, 11, 2, "1.234.567.890,60"},  // 11 significant digits, then zeros
        {-1234.5L, ffNumber, 11, 2, "-1.234,50"},
        {999.999L, ffNumber, 11, 2, "1.000,00"},
        {0, ffNumber, 11, 2, "0,00"},
        {-0.001L, ffNumber, 11, 2, "0,00"},
        {0.125L, ffFixed, 15, 2, "0,13"},   // half away from zero, not to even
        {-0.125L, ffFixed, 15, 2, "-0,13"},
        {2.5L, ffFixed, 15, 0, "3"},
        {2.675, ffFixed, 15, 2, "2,67"},    // the double just below 2.675
        {1234567.5L, ffFixed, 15, 2, "1234567,50"},
        {1234567.5L, ffGeneral, 4, 0, "1,235E6"},
        {12.5L, ffGeneral, 15, 0, "12,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), QString::fromUtf8(c.text)) << c.text;
}

// The value is first taken to 18 significant digits of its exact binary
// value, half to even, and only then to what the format shows.
TEST(FloatFormat, EighteenDigitsFirstHalfToEven)
{
    // The ties need the extended type: near 1e16 a double moves in steps of 2 and could not hold
    // the .25 or .75. Carrying 999999999999999999.5 upward gives a 19-digit number, one more than
    // the precision allows, hence the exponent.
    const struct { long double value; TFloatFormat format; int precision, digits; const char* text; } cases[] = {
        {10000000000000000.25L, ffGeneral, 18, 0, "10000000000000000,2"},   // a tie: down to the even digit
        {10000000000000000.75L, ffGeneral, 18, 0, "10000000000000000,8"},   // a tie: up to the even digit
        {100000000000000000.5L, ffGeneral, 18, 0, "100000000000000000"},
        {999999999999999999.5L, ffGeneral, 18, 0, "1E18"},                  // the carry adds a digit
        {1.005L, ffFixed, 18, 2, "1,01"},                                   // 1,00499...9 is 1,005 at 18 digits
        {99999999999.995L, ffFixed, 18, 2, "100000000000,00"},
        {-1234567.891L, ffNumber, 11, 2, "-1.234.567,89"},
        {1, ffFixed, 18, 3, "1,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), QString::fromUtf8(c.text)) << c.text;
}

TEST(FloatFormat, FormatFloatPatterns)
{
    // A 0 in a pattern forces a digit and a # shows one only when it is there, so 0.5 gives ",5"
    // under "#.##". Sections split by semicolons serve positive, negative and zero values; a
    // negative section writes its own sign, and an empty one falls back to the first section with
    // a minus. Literals keep their place counted from the right, with surplus digits going in
    // front: 1234567 under "000-00" gives "12345-67". The plain double 1.005 is
    // 1.00499999999999989 at 18 digits and so gives "1,00".
    const struct { const char* format; long double value; const char* text; } cases[] = {
        {"0", 7.5L, "8"},
        {"0", 8.5L, "9"},
        {"0", -7.5L, "-8"},
        {"0", 0.4L, "0"},
        {"0", -0.4L, "0"},
        {"0.00", 1234.5L, "1234,50"},
        {"0.00", 0, "0,00"},
        {"0.00", 1.005, "1,00"},
        {"00#", 5, "005"},
        {"000", 1234, "1234"},
        {"#,##0", 1234567, "1.234.567"},
        {"#,##0", 999, "999"},
        {"#,##0.00", 1234567.891L, "1.234.567,89"},
        {"#,##0.00", 0.5L, "0,50"},
        {"#,##0.00", -1234.5L, "-1.234,50"},
        {"#.##", 0.5L, ",5"},
        {"0.###", 1.5L, "1,5"},
        {"0.###", 2, "2"},
        {"#", 0, ""},
        {"$ #,##0.00", 1234.5L, "$ 1.234,50"},
        {"0.00;(0.00)", -5, "(5,00)"},
        {"0.00;(0.00);'cero'", 0, "cero"},
        {"0.00;;'cero'", -5, "-5,00"},
        {"0.00;(0.00)", 5, "5,00"},
        {"0.000E+00", 12345, "1,235E+04"},
        {"0.0E-0", 0.00012L, "1,2E-4"},
        {"0.0E+00", 0.00012L, "1,2E-04"},
        {"", 1.5L, "1,5"},
        {"\"N.\" 0", 7, "N. 7"},
        {"000-00", 12345, "123-45"},
        {"000-00", 1234567, "12345-67"},
        {"#,##0", -1234567.5L, "-1.234.568"},
        {"0.00", 1e17L, "100000000000000000,00"},
        {"0.00", 0.005L, "0,01"},
        {"#,##0.##", 1234.5L, "1.234,5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text))
            << c.format << " " << double(c.value);
}

TEST(FloatFormat, SeparatorsComeFromTheSettings)
{
    TFormatSettings fs;
    fs.DecimalSeparator = QLatin1Char('.');
    fs.ThousandSeparator = QLatin1Char(',');
    // In the pattern itself the point always marks the decimals and the comma asks for grouping;
    // the settings only choose the characters written.
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234567.891L, fs), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(FloatToStrF(1234.5L, ffNumber, 11, 2, fs), QStringLiteral("1,234.50"));
    EXPECT_EQ(FloatToStr(0.5L, fs), QStringLiteral("0.5"));
}

TEST(FloatFormat, ADoubleOutOfRangeIsNoNumber)
{
    // The largest double is about 1.8e308. Overflow is refused, but 1e-400, too small for a
    // double, still counts as a number.
    const struct { const char* text; bool ok; } cases[] = {
        {"1e400", false}, {"-1e400", false}, {"1e308", true}, {"1e-400", true}, {"1e99999", false},
    };
    for (const auto& c : cases) {
        // The marker also shows that a refused text does not leave an infinity in the variable.
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v), c.ok) << c.text;
        EXPECT_FALSE(std::isinf(v)) << c.text;
    }
    // The type of the output variable picks the overload, so the same text that a double refuses
    // fits here.
    long double extended = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("1e400"), extended)) << "within extended range";
}

TEST(FloatFormat, StrToFloatUsesTheDecimalSeparator)
{
    // Blanks around the number are accepted and a digit on one side of the comma is enough, but an
    // exponent needs digits both before and after the E. Thousand separators are refused, so
    // grouped output such as "1.234,5" can't be read back.
    const struct { const char* text; bool ok; long double value; } cases[] = {
        {"1,5", true, 1.5L},   {" -1,5 ", true, -1.5L}, {"+2", true, 2},     {",5", true, 0.5L},
        {"5,", true, 5},       {"1,5E3", true, 1500},   {"1e-2", true, 0.01L}, {"1.5", false, 0},
        {"1.234,5", false, 0}, {"", false, 0},          {"abc", false, 0},   {"1,5x", false, 0},
        {"E5", false, 0},      {"1E", false, 0},        {"-", false, 0},
    };
    for (const auto& c : cases) {
        long double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(double(v), c.ok ? double(c.value) : -99) << c.text;  // untouched on failure
    }
    try {
        StrToFloat(QStringLiteral("1.5"));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'1.5' no es un número válido"));
    }
}

TEST(FloatFormat, FormattedTextReadsBack)
{
    // What the general form writes, the reader takes back exactly.
    for (long double v : {0.1L, 1234.5678L, -0.000123L, 1e20L, 2.0L / 3, 123456789.125L}) {
        const QString text = FloatToStr(v);
        // Writing and reading a second time must not move the value any further, even if the first
        // writing dropped digits.
        EXPECT_DOUBLE_EQ(double(StrToFloat(text)), double(StrToFloat(FloatToStr(StrToFloat(text))))) << text.toStdString();
        // Rounding to 15 significant digits changes a value by at most 5 parts in 1e15, which this
        // tolerance covers; 2/3 is a value that does lose digits.
        EXPECT_NEAR(double(StrToFloat(text)), double(v), std::fabs(double(v)) * 1e-14) << text.toStdString();
    }
}

}  // namespace
