#pragma once
// The seeds of the specified generator (base/Random.h): a millisecond of the
// day, at which its clock stands still for a reproducible run.

#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>

inline constexpr std::uint32_t kMillisecondsADay = 86400000;
inline constexpr std::uint32_t kLastClockSeed = kMillisecondsADay - 1;

// The seed n is, when it is one: 0..kLastClockSeed.
template <std::integral T>
constexpr std::optional<std::uint32_t> clock_seed(T n) {
  if (std::cmp_less(n, 0) || std::cmp_greater(n, kLastClockSeed)) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}
