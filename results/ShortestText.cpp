/*
 * Converts doubles with to_chars and from_chars, which ignore the locale, so the decimal point
 * stays a point on any system.
 */
#include "results/ShortestText.h"

#include <charconv>

#include "base/Errors.h"

std::string shortest_text(double v) {
  // The shortest form of a double has at most 24 characters, so 32 hold it.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string shortest_text(const std::optional<double>& v) {
  return v ? shortest_text(*v) : std::string();
}

std::optional<double> parse_optional_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return parse_number(text);
}

double parse_number(std::string_view text) {
  double v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, v);
  // from_chars stops at the first character it cannot use; without the test of end, 1.5x would
  // read as 1.5.
  if (text.empty() || ec != std::errc() || end != last)
    throw ConversionError((text.size() <= 40
                               ? "'" + std::string(text) + "'"
                               : "a text of " + std::to_string(text.size()) + " bytes") +
                          " is not a number");
  return v;
}
