#include "Real48.h"

#include <cmath>

#include "Errors.h"

double to_real48(double x) {
  if (x == 0.0 || std::isnan(x)) return 0.0;
  if (std::isinf(x)) throw OverflowError("Floating point overflow");
  int e = 0;
  const double m = std::frexp(x, &e);  // x = m * 2^e, 0.5 <= |m| < 1
  // 40 significant bits: the hidden 1 and 39 stored fraction bits.
  const double significand = std::round(std::ldexp(m, 40));  // ties away from zero
  const double r = std::ldexp(significand, e - 40);
  // The biased exponent is 1..255 with bias 129: magnitudes from 2^-129 to below 2^127.
  const double a = std::fabs(r);
  if (a < std::ldexp(1.0, -129)) return 0.0;
  if (a >= std::ldexp(1.0, 127)) throw OverflowError("Floating point overflow");
  return r;
}
