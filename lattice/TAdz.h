#pragma once
// One element of the lattice: a site not covered by a hole.

#include <array>
#include <cstdint>

struct TKlast;
struct TAdz;

// One node of a cluster's element list.
struct T_AdzSp {
  TAdz* adz = nullptr;
  T_AdzSp* next = nullptr;
};

// The four neighbour slots of an element, indexed 1..4 like the directions.
struct TNeighbours {
  TAdz*& operator[](int k) { return slot[static_cast<std::size_t>(k - 1)]; }
  TAdz* operator[](int k) const { return slot[static_cast<std::size_t>(k - 1)]; }
  friend bool operator==(const TNeighbours&, const TNeighbours&) = default;
  std::array<TAdz*, 4> slot{};
};

// Exactly one cache line, so that reaching an element costs one memory access.
struct alignas(64) TAdz {
  std::uint16_t i = 0;  // first coordinate, 1..L, drawn to the right
  std::uint16_t j = 0;  // second coordinate, 1..L, drawn downwards
  // The cluster the element belongs to; empty while the element is passive.
  TKlast* klast = nullptr;
  // The node that holds this element in its cluster's list while it is
  // active. It lives beside the element, so that walking a cluster's list
  // touches each element's memory once.
  T_AdzSp sp;
  // Neighbours nb[1] = (i+1, j), nb[2] = (i-1, j), nb[3] = (i, j-1),
  // nb[4] = (i, j+1); empty outside the lattice or over a hole.
  TNeighbours nb{};
};
