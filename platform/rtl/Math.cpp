/*
 * Rounds, truncates and raises to powers in long double. The two integer conversions settle the
 * fraction first and then share one range check, so a value qint64 cannot hold raises EInvalidOp
 * before the cast. The power routines share one loop for whole exponents, and decimal rounding
 * takes its scale from it.
 */
#include "Math.h"
#include "SysUtils.h"
#include <cmath>
#include <limits>

namespace {

void CheckRange(long double value)
{
    // 2^63 is refused because it is one more than qint64 holds, while -2^63 itself fits.
    if (std::isnan(value) || value >= 9223372036854775808.0L || value < -9223372036854775808.0L)
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
}


}  // namespace

qint64 Round(long double value)
{
    const long double r = std::nearbyint(value);  // default rounding mode: ties to even
    CheckRange(r);
    return qint64(r);
}

qint64 Trunc(long double value)
{
    const long double t = std::trunc(value);
    CheckRange(t);
    return qint64(t);
}

long double Int(long double value)
{
    return std::trunc(value);
}

long double Frac(long double value)
{
    return value - std::trunc(value);
}

long double IntPower(long double base, int exponent)
{
    // Squaring, then the reciprocal for a negative exponent.
    unsigned n = exponent < 0 ? 0u - unsigned(exponent) : unsigned(exponent);
    long double result = 1;
    long double factor = base;
    // For exponent 5 (binary 101) the factor runs through base, base^2 and base^4, and the result
    // takes the first and the third.
    while (n) {
        if (n & 1u)
            result *= factor;
        factor *= factor;
        n >>= 1;
    }
    return exponent < 0 ? 1 / result : result;
}

long double Power(long double base, long double exponent)
{
    if (exponent == 0)
        return 1;
    if (base == 0)
        return exponent > 0 ? 0 : std::numeric_limits<long double>::infinity();
    // A whole exponent goes this way so that a negative base works too: -2 to the 3rd is -8.
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= std::numeric_limits<int>::max())
        return IntPower(base, int(exponent));
    if (base < 0)
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return std::pow(base, exponent);
}

float IntPowerSingle(float base, int exponent)
{
    // Worked out in extended precision and kept as a single, as the processor does.
    return float(IntPower(base, exponent));
}

float PowerSingle(float base, float exponent)
{
    return float(Power(base, exponent));
}

long double SimpleRoundTo(long double value, int digit)
{
    const long double factor = IntPower(10, digit);
    // With digit 0, 2.5 becomes trunc(3.0) = 3 and -2.5 becomes trunc(-3.0) = -3.
    return value < 0 ? std::trunc(value / factor - 0.5L) * factor : std::trunc(value / factor + 0.5L) * factor;
}
