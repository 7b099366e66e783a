/*
 * Pins down rounding, truncation and powers, where the rule for ties and the width of the float
 * type decide the last digit.
 */
#include "SysUtils.h"
#include <gtest/gtest.h>

namespace {

TEST(Math, RoundIsBankers)
{
    // Ties go to the even neighbour: 2.125 times 100 is exactly 212.5 and gives 212, while 213.5
    // gives 214.
    const struct { long double value; qint64 rounded; } cases[] = {
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {3.5L, 4}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
        {2.4L, 2}, {2.6L, 3}, {-2.6L, -3}, {2.125L * 100, 212}, {2.135L * 100, 214},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.value), c.rounded) << double(c.value);
    // The result is a 64-bit integer, which cannot hold 1e30.
    EXPECT_THROW(Round(1e30L), EInvalidOp);
}

TEST(Math, TruncIntFrac)
{
    EXPECT_EQ(Trunc(-2.7L), -2);
    EXPECT_EQ(Trunc(2.7L), 2);
    EXPECT_EQ(Int(-2.75L), -2);
    // Frac keeps the sign, so Int and Frac add up to the value.
    EXPECT_EQ(Frac(-2.75L), -0.75L);
    EXPECT_EQ(Frac(2.75L), 0.75L);
}

TEST(Math, Powers)
{
    EXPECT_EQ(IntPower(10, 2), 100);
    EXPECT_EQ(IntPower(2, 10), 1024);
    EXPECT_EQ(IntPower(7, 0), 1);
    EXPECT_EQ(IntPower(2, -2), 0.25L);
    EXPECT_EQ(Power(2, 0.5L), std::sqrt(2.0L));
    EXPECT_EQ(Power(-2, 3), -8);
    // A negative base has no real result for a fractional exponent.
    EXPECT_THROW(Power(-2, 0.5L), EInvalidOp);
}

TEST(Math, SinglePrecisionPowerOfTen)
{
    // 10^-2 in single precision is 0.0099999998, and 235 of them make 2.34999995.
    const float p = IntPowerSingle(10, -2);
    EXPECT_EQ(p, 0.01f);
    EXPECT_NE(double(p), 0.01);
    EXPECT_EQ(FloatToStrF(p, ffGeneral, 8, 0), QStringLiteral("0,0099999998"));
    EXPECT_EQ(FloatToStrF(235.0L * p, ffGeneral, 9, 0), QStringLiteral("2,34999995"));
    EXPECT_EQ(IntPowerSingle(10, 2), 100.0f);
    EXPECT_EQ(PowerSingle(10, -2), 0.01f);
}

TEST(Math, SimpleRoundToIsHalfAwayFromZero)
{
    // The exponent names the place kept: -2 is hundredths, 2 is hundreds. Round's rule would give
    // 1.12 and 1200 here.
    EXPECT_DOUBLE_EQ(double(SimpleRoundTo(1.125L, -2)), 1.13);
    EXPECT_DOUBLE_EQ(double(SimpleRoundTo(-1.125L, -2)), -1.13);
    EXPECT_DOUBLE_EQ(double(SimpleRoundTo(1250, 2)), 1300);
}

}  // namespace
