#pragma once
// The edge flags of a cluster, as the percolation test sets and reads them.
// Written once for anything that carries the four flags (a cluster, or the
// root of a benchmark's union-find), so that every user applies the same rule.

// Sets the flags of the edges that the element at (i, j) of an L x L lattice
// lies on: left for i = 1, right for i = L, top for j = 1, bottom for j = L.
// A flag once set stays set.
template <class Flags>
void SetEdgeFlags(Flags& k, int i, int j, int L) {
  if (i == 1) k.edge_left = 1;
  if (i == L) k.edge_right = 1;
  if (j == 1) k.edge_top = 1;
  if (j == L) k.edge_bottom = 1;
}

// Whether all four flags are set: the cluster touches every edge.
template <class Flags>
bool AllEdges(const Flags& k) {
  return k.edge_left && k.edge_right && k.edge_top && k.edge_bottom;
}
