#pragma once
// A square table indexed from 1 on both axes, its side set when it is made:
// the layout of every matrix the program keeps over the lattice or over the
// hole positions, sized for the run's lattice. A coordinate outside 1..side is
// a range error. A table can grow (ensure_side) and keeps its entries when it
// does, so that what a view shows from it stays as it was.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Errors.h"

template <class T>
class Grid {
 public:
  // A table of no entry.
  Grid() = default;
  // A table of side x side entries, each T{}.
  explicit Grid(int side) : side_(checked_side(side)), cells_(cells_of(side_)) {}

  int side() const { return side_; }

  // The entry at (i, j); a coordinate outside 1..side is a range error.
  T& at(int i, int j) {
    check(i, j);
    return cells_[index(i, j)];
  }
  const T& at(int i, int j) const {
    check(i, j);
    return cells_[index(i, j)];
  }

  // Sets every entry of 1..n x 1..n to v.
  void fill_square(int n, T v) {
    if (n <= 0) return;
    check(n, n);
    for (int i = 1; i <= n; ++i)
      std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(index(i, 1)), n, v);
  }

  // Grows the table to side x side entries when it is smaller, keeping every
  // entry it holds; the new ones are T{}.
  void ensure_side(int side) {
    if (side <= side_) return;
    Grid grown(side);
    for (int i = 1; i <= side_; ++i)
      std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(index(i, 1)), side_,
                  grown.cells_.begin() + static_cast<std::ptrdiff_t>(grown.index(i, 1)));
    *this = std::move(grown);
  }

 private:
  static int checked_side(int side) {
    if (side < 0) throw RangeError("A table cannot have a side of " + std::to_string(side));
    return side;
  }
  static std::size_t cells_of(int side) {
    return static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
  }
  std::size_t index(int i, int j) const {
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(side_) +
           static_cast<std::size_t>(j - 1);
  }
  void check(int i, int j) const {
    if (static_cast<unsigned>(i - 1) >= static_cast<unsigned>(side_) ||
        static_cast<unsigned>(j - 1) >= static_cast<unsigned>(side_)) [[unlikely]]
      out_of_range(i, j, side_);
  }
  [[noreturn, gnu::cold, gnu::noinline]] static void out_of_range(int i, int j, int side) {
    throw RangeError("Position (" + std::to_string(i) + ", " + std::to_string(j) +
                     ") is outside the " + std::to_string(side) + " x " + std::to_string(side) +
                     " table");
  }

  int side_ = 0;
  std::vector<T> cells_;
};

// The byte matrices: BhM, BhM_reach, pKlast_map and the trace map.
using ByteMatrix = Grid<std::uint8_t>;
