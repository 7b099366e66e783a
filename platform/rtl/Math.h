#pragma once
// Rounding and powers of the class library.
#include <QtGlobal>

qint64 Round(long double value);   // ties to even, as the processor rounds
qint64 Trunc(long double value);   // toward zero
long double Int(long double value);
long double Frac(long double value);
long double IntPower(long double base, int exponent);
long double Power(long double base, long double exponent);
// Powers computed and kept in single precision (10^-2 is 0.0099999998).
float IntPowerSingle(float base, int exponent);
float PowerSingle(float base, float exponent);
long double SimpleRoundTo(long double value, int digit = -2);  // half away from zero at 10^digit
