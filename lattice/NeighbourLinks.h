#pragma once
// The links between orthogonally adjacent elements. Directions: 1 = (i+1, j),
// 2 = (i-1, j), 3 = (i, j-1), 4 = (i, j+1); opposite pairs 1-2 and 3-4.

#include "lattice/TAdz.h"

constexpr int Opposite(int k) {
  return k == 1 ? 2 : k == 2 ? 1 : k == 3 ? 4 : 3;
}

// Links a to b in direction k (and b to a in the opposite direction) when both
// exist and a's slot k is still empty.
inline void Link(TAdz* a, TAdz* b, int k) {
  if (a == nullptr || b == nullptr) return;
  if (a->nb[k] != nullptr) return;
  a->nb[k] = b;
  b->nb[Opposite(k)] = a;
}
