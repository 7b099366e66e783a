/*
 * Pins down how Variant converts to text, numbers, dates and booleans, how two variants compare,
 * and which exception a refused conversion raises. Tables of cases are each walked by one loop, so
 * a new case is a new row. The expected texts take a decimal comma, day-first dates and Spanish
 * messages as given; nothing here sets them up, so they must already hold when the tests start.
 * The tests share no state.
 */
#include "SysUtils.h"
#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace {

// Turns the outcome of f into text a table can compare: the message of a cast error, or "no error"
// when f returns. Another kind of exception passes through and fails the test, so a conversion
// that raises the wrong class is not mistaken for a match.
QString CastMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EVariantTypeCastError& e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

TEST(Variant, ToText)
{
    // 0.1 + 0.2 is 0.30000000000000004 as a double and must still print as 0,3, so the text is
    // rounded to fewer digits than the value holds. A date at midnight prints without a time;
    // adding 14:07 brings it in, seconds included.
    const struct { Variant v; const char* text; } cases[] = {
        {Variant(), ""},
        {Variant(42), "42"},
        {Variant(qint64(-9000000000)), "-9000000000"},
        {Variant::UInt64(18446744073709551615ULL), "18446744073709551615"},
        {Variant(1.5), "1,5"},
        {Variant(0.1 + 0.2), "0,3"},
        {Variant::Single(0.1f), "0,1"},
        {Variant::Currency(1234.5678L), "1234,5678"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant("año"), "año"},
        {Variant::Date(EncodeDate(2013, 3, 5)), "05/03/2013"},
        {Variant::Date(EncodeDate(2013, 3, 5) + EncodeTime(14, 7, 0, 0)), "05/03/2013 14:07:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.v.toString(), QString::fromUtf8(c.text)) << c.text;
}

TEST(Variant, ToNumbers)
{
    // Ties go to the even neighbour: 1,5 and 2,5 both give 2, while 3.5 gives 4 and -3,5 gives -4.
    // A date counts days with the time as a fraction, so 41338.75 rounds up to 41339. True is -1
    // as a number, whether it comes as a boolean or as text.
    const struct { Variant v; int i; double d; } cases[] = {
        {Variant(), 0, 0},
        {Variant("0012"), 12, 12},
        {Variant(" 12"), 12, 12},
        {Variant("1,5"), 2, 1.5},    // text follows the decimal separator; integers round to even
        {Variant("2,5"), 2, 2.5},
        {Variant("-3,5"), -4, -3.5},
        {Variant("1E3"), 1000, 1000},
        {Variant("True"), -1, -1},
        {Variant(true), -1, -1},
        {Variant(2.5), 2, 2.5},
        {Variant(3.5), 4, 3.5},
        {Variant::Currency(7.25L), 7, 7.25},
        {Variant::Date(41338.75), 41339, 41338.75},
        {Variant::Byte(255), 255, 255},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.toInt(), c.i) << c.v.toString().toStdString();
        EXPECT_DOUBLE_EQ(c.v.toDouble(), c.d) << c.v.toString().toStdString();
    }
}

TEST(Variant, FailedConversionsNameBothTypes)
{
    // "1.5" is refused because the separator is a comma, and 31/02/2013 because February has no
    // such day.
    const struct { std::function<void()> f; const char* message; } cases[] = {
        {[] { Variant::Null().toDouble(); }, "No se puede convertir una variante de tipo (Null) al tipo (Double)"},
        {[] { Variant::Null().toInt(); }, "No se puede convertir una variante de tipo (Null) al tipo (Integer)"},
        {[] { Variant::Null().toString(); }, "No se puede convertir una variante de tipo (Null) al tipo (String)"},
        {[] { Variant::Null().toDate(); }, "No se puede convertir una variante de tipo (Null) al tipo (Date)"},
        {[] { Variant::Null().toBool(); }, "No se puede convertir una variante de tipo (Null) al tipo (Boolean)"},
        {[] { Variant("abc").toInt(); }, "No se puede convertir una variante de tipo (String) al tipo (Integer)"},
        {[] { Variant("1.5").toDouble(); }, "No se puede convertir una variante de tipo (String) al tipo (Double)"},
        {[] { Variant("31/02/2013").toDate(); }, "No se puede convertir una variante de tipo (String) al tipo (Date)"},
        {[] { Variant("si").toBool(); }, "No se puede convertir una variante de tipo (String) al tipo (Boolean)"},
        {[] { Variant(QVector<Variant>{1}).toString(); },
         "No se puede convertir una variante de tipo (Array Variant) al tipo (String)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CastMessage(c.f), QString::fromUtf8(c.message));
}

TEST(Variant, OverflowIsAVariantErrorButNotACastError)
{
    // The handlers are tried in order, so the cast error is named first: behind EVariantError it
    // would pass as the expected outcome if it is a kind of it. 1 << 40 is 1099511627776, far
    // beyond the 2147483647 an int holds.
    try {
        Variant(qint64(1) << 40).toInt();
        FAIL();
    } catch (const EVariantTypeCastError&) {
        FAIL();
    } catch (const EVariantError&) {
    }
    EXPECT_THROW(Variant(1e300).toInt64(), EVariantError);
}

TEST(Variant, ToDateAndBool)
{
    EXPECT_EQ(Variant("05/03/2013").toDate(), EncodeDate(2013, 3, 5));
    EXPECT_DOUBLE_EQ(Variant("05/03/2013 12:00").toDate(), EncodeDate(2013, 3, 5) + 0.5);
    EXPECT_EQ(Variant(41338).toDate(), 41338);
    EXPECT_EQ(Variant().toDate(), 0);
    EXPECT_TRUE(Variant("TRUE").toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_TRUE(Variant(0.5).toBool());
    EXPECT_FALSE(Variant().toBool());
    // VarToStr takes a Null that toString refuses with a cast error.
    EXPECT_EQ(VarToStr(Variant::Null()), QString());
}

TEST(Variant, Arrays)
{
    Variant a(QVector<Variant>{1, "dos", Variant::Null()});
    EXPECT_TRUE(a.isArray());
    EXPECT_EQ(a.arrayCount(), 3);
    EXPECT_EQ(a[1].toString(), QStringLiteral("dos"));
    a[0] = Variant(7);
    EXPECT_EQ(a[0].toInt(), 7);
    EXPECT_TRUE(a[2].isNull());
    EXPECT_THROW(a[3], EVariantError);
    EXPECT_THROW(a[-1], EVariantError);
    EXPECT_THROW(Variant(5)[0], EVariantError);
    EXPECT_EQ(Variant(5).arrayCount(), 0);
    // The length is given because the bytes include a zero, at which a plain C string would end.
    const QByteArray bytes("\x01\x00\x02", 3);
    EXPECT_EQ(Variant(bytes).toByteArray(), bytes);
}

TEST(Variant, Equality)
{
    // 9007199254740993 and 9007199254740992 differ by one above 2^53, where a double can no longer
    // tell them apart, so two integers must be compared as integers. Equality is not transitive: 1
    // equals both "1" and "01", yet those two texts differ.
    const struct { Variant a, b; bool equal; } cases[] = {
        {Variant(1), Variant(1.0), true},
        {Variant(1), Variant("1"), true},
        {Variant(1), Variant("01"), true},      // number against numeric text compares as numbers
        {Variant(1.5), Variant("1,5"), true},
        {Variant("01"), Variant("1"), false},   // text against text compares as text
        {Variant("a"), Variant("A"), false},
        {Variant("abc"), Variant("abc"), true},
        {Variant::Null(), Variant::Null(), true},
        {Variant::Null(), Variant(), false},
        {Variant::Null(), Variant(0), false},
        {Variant::Null(), Variant(""), false},
        {Variant(), Variant(), true},
        {Variant(), Variant(0), true},
        {Variant(), Variant(""), true},
        {Variant::Date(EncodeDate(2013, 3, 5)), Variant("05/03/2013"), true},
        {Variant::Date(EncodeDate(2013, 3, 5)), Variant(41338.0), true},
        {Variant(true), Variant(-1), true},
        {Variant(true), Variant("True"), true},
        {Variant(qint64(9007199254740993LL)), Variant(qint64(9007199254740992LL)), false},
        {Variant::Currency(0.1L), Variant(0.1), true},
        {Variant::Byte(200), Variant::SmallInt(200), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.typeName().toStdString() << " " << c.b.typeName().toStdString();
        EXPECT_EQ(c.b == c.a, c.equal);
    }
    // Text that is no number raises against a number instead of comparing as unequal, so == can
    // throw.
    EXPECT_THROW((void)(Variant(1) == Variant("x")), EVariantTypeCastError);
}

TEST(Variant, Ordering)
{
    EXPECT_LT(Variant::Null(), Variant(-1000));
    EXPECT_LT(Variant(2), Variant(10));
    EXPECT_LT(Variant("10"), Variant("2"));
    EXPECT_LT(Variant(2), Variant("10"));
    EXPECT_GT(Variant::Date(EncodeDate(2013, 3, 5)), Variant("04/03/2013"));
    EXPECT_LE(Variant(5), Variant(5.0));
    EXPECT_EQ(Variant::compare(Variant::Null(), Variant::Null()), 0);
}

TEST(Variant, Kinds)
{
    EXPECT_TRUE(Variant(1).isNumeric());
    EXPECT_TRUE(Variant::Currency(1).isNumeric());
    EXPECT_FALSE(Variant::Date(1).isNumeric());
    EXPECT_FALSE(Variant("1").isNumeric());
    EXPECT_FALSE(Variant(true).isNumeric());
    EXPECT_TRUE(VarIsEmpty(Variant()));
    EXPECT_TRUE(VarIsNull(Variant::Null()));
    EXPECT_EQ(Variant::SmallInt(5).type(), VarType::SmallInt);
    EXPECT_EQ(Variant(QStringList{"a"}.size()).type(), VarType::Int64);
    EXPECT_EQ(Variant(5u).type(), VarType::LongWord);
    EXPECT_EQ(Variant(quint64(5)).type(), VarType::UInt64);
    EXPECT_EQ(Variant(1.5f).type(), VarType::Double);
}

}  // namespace

namespace {

TEST(VariantCurrency, ValuesNoCurrencyHoldsRaiseTheOverflowError)
{
    // 922337203685477.5808 times 10000 is 2^63, one more than a signed 64-bit integer holds, so it
    // is the first positive amount at four decimals to be refused. NaN needs its own row: it
    // compares false with any bound, so a plain "greater than the limit" check would let it pass.
    const long double refused[] = {1e20L, -1e20L, 922337203685477.5808L, std::numeric_limits<long double>::quiet_NaN(),
                                   std::numeric_limits<long double>::infinity(),
                                   -std::numeric_limits<long double>::infinity()};
    for (long double value : refused)
        EXPECT_THROW(Variant::Currency(value), EVariantOverflowError) << double(value);
    EXPECT_EQ(VarToStr(Variant::Currency(922337203685477.0L)), QStringLiteral("922337203685477"));
    EXPECT_EQ(VarToStr(Variant::Currency(-922337203685477.5L)), QStringLiteral("-922337203685477,5"));
}

} // namespace
