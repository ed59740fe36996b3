#pragma once
// Rounding to the nearest integer with ties to the even integer
// (12.5 gives 12, 13.5 gives 14), the rounding every count of the program uses.

#include <cmath>
#include <cstdint>

#include "Errors.h"

inline std::int64_t Round(double x) {
  const double r = std::nearbyint(x);  // the default rounding mode: to nearest, ties to even
  if (!(r >= -9.2e18 && r <= 9.2e18))
    throw OverflowError("Value is too large to be rounded to an integer");
  return static_cast<std::int64_t>(r);
}
