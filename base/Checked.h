#pragma once
// Checked 16-bit unsigned and 32-bit signed arithmetic: leaving a field's range
// is an error, never a silent wrap-around.

#include <cstdint>
#include <limits>
#include <string>

#include "Errors.h"

// The value as a 16-bit unsigned field; a range error outside 0..65535.
inline std::uint16_t to_u16(std::int64_t v, const char* what = "value") {
  if (v < 0 || v > 65535)
    throw RangeError(std::string(what) + " " + std::to_string(v) +
                     " is outside the range 0..65535");
  return static_cast<std::uint16_t>(v);
}

// The value as a 32-bit signed field; an overflow error outside its range.
inline std::int32_t to_i32(std::int64_t v, const char* what = "value") {
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    throw OverflowError(std::string(what) + " " + std::to_string(v) +
                        " is outside the 32-bit integer range");
  return static_cast<std::int32_t>(v);
}

// Adds 1 to a 16-bit counter; passing 65535 is an overflow error.
inline void inc_u16(std::uint16_t& counter, const char* what = "counter") {
  if (counter == 65535) throw OverflowError(std::string(what) + " passed 65535");
  ++counter;
}

// Adds 1 to a 32-bit signed counter; passing its largest value is an overflow error.
inline void inc_i32(std::int32_t& counter, const char* what = "counter") {
  if (counter == std::numeric_limits<std::int32_t>::max())
    throw OverflowError(std::string(what) + " passed 2147483647");
  ++counter;
}
