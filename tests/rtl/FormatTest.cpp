/*
 * Covers Format with its specifiers and limits, then the conversions between text and integers or
 * booleans, and finally the Spanish messages of the failing conversions. Format receives its
 * arguments as Variants and checks their type against the specifier instead of converting them.
 * The failures tested by exception arrive as EConvertError, so callers can catch that one type.
 */
#include "DateUtils.h"
#include "FormatSettings.h"
#include "SysUtils.h"
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(Format, Specifiers)
{
    // Precision means something different per specifier: least digits for %d and %x, decimals for
    // %f, and greatest length for %s. The sign is not counted, so -7 under "%.3d" is "-007". An
    // explicit index also moves the position for what follows: after "%0:s" a plain "%s" takes
    // argument 1, which gives "b a b". The args lists refer to arrays that live only as long as
    // this table, so don't keep one beyond it.
    const struct { const char* format; std::initializer_list<Variant> args; const char* text; } cases[] = {
        {"%s-%d", {"a", 5}, "a-5"},
        {"%.3d", {7}, "007"},
        {"%.3d", {-7}, "-007"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%.2f", {3.14159}, "3,14"},
        {"%f", {2.5}, "2,50"},
        {"%.0f", {2.5}, "3"},
        {"%n", {1234567.5}, "1.234.567,50"},
        {"%g", {0.5}, "0,5"},
        {"100%%", {}, "100%"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%1:s %0:s %s", {"a", "b"}, "b a b"},
        {"%.3s", {"abcdef"}, "abc"},
        {"[%6s]", {"ab"}, "[    ab]"},
        {"%s", {Variant::Null()}, ""},
        {"%s", {Variant::Date(EncodeDate(2013, 3, 5))}, "05/03/2013"},
        {"%d", {qint64(9000000000)}, "9000000000"},
        {"%u", {Variant::Word(65535)}, "65535"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.text)) << c.format;
}

TEST(Format, MismatchedArgumentsRaiseConvertError)
{
    EXPECT_THROW(Format(QStringLiteral("%d"), {2.5}), EConvertError);
    // A text made of digits is still a text, and a fraction is not rounded to suit %d.
    EXPECT_THROW(Format(QStringLiteral("%d"), {"5"}), EConvertError);
    EXPECT_THROW(Format(QStringLiteral("%f"), {"5"}), EConvertError);
    EXPECT_THROW(Format(QStringLiteral("%s %s"), {"a"}), EConvertError);
    EXPECT_THROW(Format(QStringLiteral("%q"), {1}), EConvertError);
    try {
        Format(QStringLiteral("%d"), {2.5});
    } catch (const EConvertError& e) {
        // The message quotes the specifier, which lets a user of a long format find the part that
        // failed.
        EXPECT_EQ(e.Message(), QStringLiteral("Format '%d' invalid or incompatible with argument"));
    }
}

TEST(Format, WidthPrecisionAndIndexAreBounded)
{
    // 9999 is the largest width and precision accepted. As a precision for %s it only caps the
    // length, so a short text comes out unpadded.
    EXPECT_EQ(Format(QStringLiteral("%9999s"), {"U"}).size(), 9999);
    EXPECT_EQ(Format(QStringLiteral("%.9999s"), {"U"}), QStringLiteral("U"));
    // Numbers too big for an integer type must be refused, not wrapped: 4294967297 is 2^32 + 1 and
    // would turn into a width of 1 in 32 bits.
    const char* const refused[] = {"%10000s", "%2147483647sU", "%99999999999999999999d", "%.10000f", "%10000:s",
                                   "%-4294967297s"};
    for (const char* format : refused) {
        try {
            Format(QString::fromLatin1(format), {"U"});
            ADD_FAILURE() << format << " was formatted";
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Format '%"))) << format;
        }
    }
}

TEST(Format, IntegerText)
{
    // Blanks may stand before the number but not after it, and both $ and 0x introduce
    // hexadecimal. The last two rows are the largest qint64 and the value one above it.
    const struct { const char* text; bool ok; qint64 value; } cases[] = {
        {"0012", true, 12}, {"-5", true, -5},  {"+5", true, 5},    {" 7", true, 7},
        {"$FF", true, 255}, {"0x10", true, 16}, {"7 ", false, 0},   {"1,5", false, 0},
        {"", false, 0},     {"-", false, 0},    {"12a", false, 0},  {"9223372036854775807", true, 9223372036854775807LL},
        {"9223372036854775808", false, 0},
    };
    for (const auto& c : cases) {
        qint64 v = -1;
        EXPECT_EQ(TryStrToInt64(QString::fromUtf8(c.text), v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -1) << c.text;  // untouched on failure
    }
    int i;
    // One above the largest int is refused instead of being cut down from 64 bits, while the
    // smallest int is still accepted.
    EXPECT_FALSE(TryStrToInt(QStringLiteral("2147483648"), i));
    EXPECT_TRUE(TryStrToInt(QStringLiteral("-2147483648"), i));
    EXPECT_EQ(StrToIntDef(QStringLiteral("x"), 65), 65);
    EXPECT_THROW(StrToInt(QStringLiteral("x")), EConvertError);
    EXPECT_EQ(IntToStr(-42), QStringLiteral("-42"));
    EXPECT_EQ(IntToHex(255, 4), QStringLiteral("00FF"));
}

TEST(Format, BooleanText)
{
    // Without the second argument the result is numeric, with true written as -1; passing true
    // there asks for the word.
    EXPECT_EQ(BoolToStr(true), QStringLiteral("-1"));
    EXPECT_EQ(BoolToStr(false, true), QStringLiteral("False"));
    EXPECT_TRUE(StrToBool(QStringLiteral("true")));
    EXPECT_FALSE(StrToBool(QStringLiteral("0")));
    EXPECT_TRUE(StrToBool(QStringLiteral("-1")));
    EXPECT_THROW(StrToBool(QStringLiteral("si")), EConvertError);
}

}  // namespace

namespace {

// A text that does not convert reaches the user saying, in Spanish, what it
// is not.
TEST(Format, ConversionErrorsSayInSpanishWhatTheTextIsNot)
{
    // Wrapping the calls in functions delays them until the loop runs them inside its try block,
    // and gives converters with different result types one common signature. A grouped number such
    // as 899.999.284 is not an integer text, and a bad date inside a date and time is reported
    // with the whole text.
    const struct { std::function<void()> f; const char* message; } cases[] = {
        {[] { StrToInt(QStringLiteral("1a")); }, "'1a' no es un número entero válido"},
        {[] { StrToInt64(QStringLiteral("899.999.284")); }, "'899.999.284' no es un número entero válido"},
        {[] { StrToBool(QStringLiteral("quizas")); }, "'quizas' no es un valor lógico válido"},
        {[] { StrToFloat(QStringLiteral("1,5x")); }, "'1,5x' no es un número válido"},
        {[] { StrToDate(QStringLiteral("31/02/2025")); }, "'31/02/2025' no es una fecha válida"},
        {[] { StrToDate(QString()); }, "'' no es una fecha válida"},
        {[] { StrToTime(QStringLiteral("25:61")); }, "'25:61' no es una hora válida"},
        {[] { StrToDateTime(QStringLiteral("31/02/2025 10:00")); }, "'31/02/2025 10:00' no es una fecha y hora válida"},
        {[] { EncodeDate(2025, 2, 31); }, "Argumento no válido para formar una fecha"},
        {[] { EncodeTime(24, 0, 0, 0); }, "Argumento no válido para formar una hora"},
    };
    for (const auto& c : cases) {
        // The trace adds the expected message to any failure below, which tells the rows apart.
        SCOPED_TRACE(c.message);
        try {
            c.f();
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

} // namespace
