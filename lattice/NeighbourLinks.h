#pragma once
// The links between orthogonally adjacent elements. Directions: 1 = (i+1, j),
// 2 = (i-1, j), 3 = (i, j-1), 4 = (i, j+1); opposite pairs 1-2 and 3-4.
//
// A link is not stored: the neighbour in direction k is the element on the
// site NeighbourSteps::step[k] away (lattice/Sites.h), if that site holds one.

#include <cstdint>

#include "lattice/Sites.h"

constexpr int Opposite(int k) {
  return k == 1 ? 2 : k == 2 ? 1 : k == 3 ? 4 : 3;
}

// The steps between the site numbers of an element and of its neighbour in
// each direction (index 0 unused), for sites numbered with `stride`.
struct NeighbourSteps {
  explicit NeighbourSteps(int stride) : step{0, stride, -stride, -1, 1} {}
  std::int32_t step[5];
};

// The same step in the coordinates i and j.
inline constexpr int kNeighbourDi[5] = {0, 1, -1, 0, 0};
inline constexpr int kNeighbourDj[5] = {0, 0, 0, -1, 1};
