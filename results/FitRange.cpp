/*
 * Moves the step range of the exponent fits between text and numbers and limits it to a walk.
 * Parsing does not know the walk's length, so a parsed range can reach past it until it is
 * clamped.
 */
#include "results/FitRange.h"

#include <algorithm>
#include <charconv>

#include "base/Errors.h"

// Integer division: 1000 steps give 100:1000, while 5 steps give 0, raised to 1, so 1:5.
FitRange default_fit_range(std::size_t steps) {
  return {std::max<std::size_t>(steps / 10, 1), steps};
}

// On a walk of 30 steps 50:200 becomes 50:30, which is empty.
FitRange clamp_fit_range(FitRange r, std::size_t steps) {
  return {std::max<std::size_t>(r.from, 1), std::min(r.to, steps)};
}

FitRange parse_fit_range(std::string_view text) {
  const auto colon = text.find(':');
  const auto number = [&](std::string_view part) {
    std::size_t v = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // from_chars stops at the first character that is no digit, so the end test refuses "10x" and
    // a second colon.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size())
      throw ConversionError("The fit range '" + std::string(text) +
                            "' is not two step numbers K1:K2");
    return v;
  };
  if (colon == std::string_view::npos)
    throw ConversionError("The fit range '" + std::string(text) +
                          "' is not two step numbers K1:K2");
  const FitRange r{number(text.substr(0, colon)), number(text.substr(colon + 1))};
  if (r.from < 1 || r.from >= r.to)
    throw RangeError("The fit range '" + std::string(text) +
                     "' needs 1 <= K1 < K2: a line is fitted through at least two steps");
  return r;
}

std::string fit_range_text(FitRange r) {
  return std::to_string(r.from) + ":" + std::to_string(r.to);
}
