#pragma once
// The check lines the lattice-size panel proposes for a lattice of side L:
// at a distance of 0.375 L from the centre, 0.25 L long. Runs on lattices of
// other sides that keep the proposals keep their checking elements in the
// same place relative to the lattice.

#include <cstdint>

#include "base/Round.h"

inline std::int64_t proposed_L_to_ChLine(std::int64_t L) {
  return Round(static_cast<double>(L) * 0.375);
}
inline std::int64_t proposed_L_of_chL(std::int64_t L) {
  return Round(static_cast<double>(L) * 0.25);
}

// Whether the square at the centre c = L div 2, of side `side` (the hole side
// + 2) and starting at c - side div 2, lies within the lattice 1..L.
constexpr bool centre_square_fits(std::int64_t L, std::int64_t side) {
  const std::int64_t start = L / 2 - side / 2;
  return start >= 1 && start + side - 1 <= L;
}

// Whether the four check lines, at `dist` from the centre c = L div 2 and
// `length` cells long (centred on it with length div 2), lie within the
// lattice 1..L. Lines of no cell never fit: no cluster could reach them.
constexpr bool check_lines_fit(std::int64_t L, std::int64_t length, std::int64_t dist) {
  const std::int64_t c = L / 2;
  const std::int64_t half = length / 2;
  const auto inside = [L](std::int64_t x) { return x >= 1 && x <= L; };
  return length >= 1 && inside(c - dist) && inside(c + dist) && inside(c - half) &&
         inside(c - half + length - 1) && inside(c + half) && inside(c + half - length + 1);
}
