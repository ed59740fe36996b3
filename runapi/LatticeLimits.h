#pragma once
// How large a lattice a front end lets its runs make, and what the size of a
// run's lattice decides beyond the window's limits.
//
// The window keeps the limits it has always had: an L0 above 300 is taken as
// 300, rounding L0 to whole hole positions gives one position less when the
// lattice would pass 400 sites a side, and a placement counts its holes in 16
// bits. The command-line companion takes L0 as given up to 4096 and refuses a
// larger one. A run within the window's limits (L0 at most 300) is the
// window's run whichever front end makes it, byte for byte; only a run beyond
// them gets a larger lattice, and counts as wide as its lattice needs.

#include <cstdint>
#include <limits>

struct LatticeLimits {
  // The largest L0 the front end takes.
  std::int32_t most_L0 = 300;
  // Whether a larger L0 is taken as most_L0 (the window) or refused (the
  // companion, which never changes a value it was given).
  bool cut_above = true;
};

// The largest L0 of a run within the window's limits.
inline constexpr std::int32_t kWindowMostL0 = 300;
inline constexpr LatticeLimits kWindowLatticeLimits{kWindowMostL0, true};
// The companion's: lattices of up to 4096 x 4096 elements.
inline constexpr LatticeLimits kResearchLatticeLimits{4096, false};

// Whether a run on a lattice of side L0 stays within the window's limits.
constexpr bool within_window_limits(std::int64_t L0) {
  return L0 <= kWindowMostL0;
}

// The largest side the lattice of a run on L0 may take when L0 is rounded to
// whole hole positions: 400 within the window's limits, the front end's
// largest L0 beyond them.
constexpr std::int32_t most_lattice_side(std::int64_t L0, const LatticeLimits& limits) {
  return within_window_limits(L0) ? 400 : limits.most_L0;
}

// The most holes a placement on a lattice of side L0 counts: 65535 within the
// window's limits (a 16-bit count), any number of hole positions beyond them.
constexpr std::int32_t most_holes(std::int64_t L0) {
  return within_window_limits(L0) ? 65535 : std::numeric_limits<std::int32_t>::max();
}
