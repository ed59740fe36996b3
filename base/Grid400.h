#pragma once
// A fixed 400 x 400 table indexed from 1 on both axes, the layout of every
// matrix the program keeps over the lattice or over the hole positions.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "Errors.h"

template <class T>
class Grid400 {
 public:
  static constexpr int kSide = 400;

  // The entry at (i, j); a coordinate outside 1..400 is a range error.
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
    for (int i = 1; i <= n; ++i) std::fill_n(cells_.begin() + index(i, 1), n, v);
  }

 private:
  static std::size_t index(int i, int j) {
    return static_cast<std::size_t>(i - 1) * kSide + static_cast<std::size_t>(j - 1);
  }
  static void check(int i, int j) {
    if (static_cast<unsigned>(i - 1) >= static_cast<unsigned>(kSide) ||
        static_cast<unsigned>(j - 1) >= static_cast<unsigned>(kSide)) [[unlikely]]
      out_of_range(i, j);
  }
  [[noreturn, gnu::cold, gnu::noinline]] static void out_of_range(int i, int j) {
    throw RangeError("Position (" + std::to_string(i) + ", " + std::to_string(j) +
                     ") is outside the 400 x 400 table");
  }
  std::array<T, static_cast<std::size_t>(kSide) * kSide> cells_{};
};

// The byte matrices: BhM, BhM_reach, pKlast_map and the trace map.
using ByteMatrix = Grid400<std::uint8_t>;
