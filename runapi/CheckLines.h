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
