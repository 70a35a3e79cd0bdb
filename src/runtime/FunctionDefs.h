// The numeric definitions of the built-in functions, under the names the C-syntax code generator
// writes (for example "ln" becomes log, "abs" fabs, "/" divide, "^" pow), plus power, min and max
// for the step-size controllers. Everything is inline: these run inside every evaluation.
//
// Faults are not checked here: a division by zero, an invalid operation or an overflow raises the
// processor's floating-point flag, which the run-time model tests after each section and turns into
// a reported failure with the component that raised it.
#pragma once

#include <cmath>

namespace quenta {

inline double sin(double x) { return std::sin(x); }
inline double cos(double x) { return std::cos(x); }
inline double tan(double x) { return std::tan(x); }
inline double asin(double x) { return std::asin(x); }
inline double acos(double x) { return std::acos(x); }
inline double atan(double x) { return std::atan(x); }
inline double atan2(double y, double x) { return std::atan2(y, x); }
inline double sinh(double x) { return std::sinh(x); }
inline double cosh(double x) { return std::cosh(x); }
inline double tanh(double x) { return std::tanh(x); }
inline double asinh(double x) { return std::asinh(x); }
inline double acosh(double x) { return std::acosh(x); }
inline double atanh(double x) { return std::atanh(x); }
inline double pi() { return 3.14159265358979323846; }
inline double pi1(double /*dummy*/) { return pi(); }
inline double sqrt(double x) { return std::sqrt(x); }
inline double exp(double x) { return std::exp(x); }
inline double log(double x) { return std::log(x); }
inline double log10(double x) { return std::log10(x); }
inline double fabs(double x) { return std::fabs(x); }

// The "/" operator of formulas. A plain division: x/0 raises the division-by-zero flag.
inline double divide(double x, double y) { return x / y; }

// The "^" operator and the pow function of formulas. The library's pow is exact for whole
// exponents and the compiler turns a small constant exponent into multiplications.
inline double pow(double base, double exponent) { return std::pow(base, exponent); }

// x to the power of exponent by logarithms, as the step-size controllers compute it:
// power(0, e) is 0 for e >= 0 and a division by zero for e < 0; a negative base needs a whole
// exponent, otherwise the result is an invalid operation.
inline double power(double base, double exponent)
{
  if (exponent == 0) return 1;
  if (base > 0) return std::exp(exponent * std::log(base));
  if (base == 0) return exponent >= 0 ? 0 : 1 / base;
  if (exponent == std::trunc(exponent)) {
    const double magnitude = std::exp(exponent * std::log(-base));
    return std::fmod(exponent, 2) != 0 ? -magnitude : magnitude;
  }
  return std::exp(exponent * std::log(base));  // log of a negative number: invalid operation
}

inline double min(double a, double b) { return a < b ? a : b; }
inline double max(double a, double b) { return a > b ? a : b; }
inline double limit(double x, double low, double high) { return x < low ? low : (x > high ? high : x); }

// Rounding to whole numbers. round1 rounds halves away from zero (round(2.5) = 3).
inline double trunc1(double x) { return std::trunc(x); }
inline double round1(double x) { return std::round(x); }
inline double floor1(double x) { return std::floor(x); }
inline double ceil1(double x) { return std::ceil(x); }

// Rounding to a multiple of |precision|: x itself when the precision or x is 0, or when the
// scaled result would be infinite.
template <double (*Rounding)(double)>
inline double RoundToMultiple(double x, double precision)
{
  const double p = std::fabs(precision);
  if (p == 0 || x == 0) return x;
  const double result = p * Rounding(x / p);
  return std::isinf(result) ? x : result;
}
inline double trunc2(double x, double precision) { return RoundToMultiple<trunc1>(x, precision); }
inline double round2(double x, double precision) { return RoundToMultiple<round1>(x, precision); }
inline double floor2(double x, double precision) { return RoundToMultiple<floor1>(x, precision); }
inline double ceil2(double x, double precision) { return RoundToMultiple<ceil1>(x, precision); }

// Remainder with the sign of the divisor: modulo(-1, 3) = 2; modulo(x, 0) = 0.
inline double modulo(double x, double divisor) { return x - floor2(x, divisor); }

}  // namespace quenta
