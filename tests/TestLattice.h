#pragma once
// Helpers shared by the lattice, display, source and percolation suites:
// small lattices and hole matrices drawn as text pictures (and, through
// TestFiles.h, a fresh working directory and a BMP reader).
//
// Pictures: one string per row j (top to bottom), one character per column i
// (left to right), so a picture looks like the lattice view. '#' is a hole (no
// element, or a hole position); any other character is an element (or a free
// hole position). Letters and digits tag elements that a test activates or
// looks up.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "TestFiles.h"
#include "base/Grid.h"
#include "display/Colour.h"
#include "lattice/Pole_U.h"

namespace test_lattice {

using Picture = std::vector<std::string>;
using Cell = std::pair<int, int>;  // (i, j)

inline int side_of(const Picture& rows) {
  return static_cast<int>(rows.size());
}

// The character at (i, j) of a picture.
inline char at(const Picture& rows, int i, int j) {
  return rows[j - 1][i - 1];
}

// The hole matrix of a picture: 1 where it shows '#', 0 elsewhere.
inline ByteMatrix hole_matrix(const Picture& rows) {
  const int n = side_of(rows);
  ByteMatrix m(n);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i) m.at(i, j) = at(rows, i, j) == '#' ? 1 : 0;
  return m;
}

// The cells showing character c, in reading order (row by row, left to right).
inline std::vector<Cell> cells_of(const Picture& rows, char c) {
  std::vector<Cell> cells;
  const int n = side_of(rows);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= n; ++i)
      if (at(rows, i, j) == c) cells.emplace_back(i, j);
  return cells;
}

// A lattice of one element a site of the picture (h_l = 1), filled and linked.
inline std::unique_ptr<TPole> make_pole(const Picture& rows) {
  const auto L = static_cast<std::uint16_t>(side_of(rows));
  auto pole = std::make_unique<TPole>(L, L);
  pole->Fill(hole_matrix(rows), L, 1);
  pole->LinkNeighbours();
  return pole;
}

// Activates the element at (i, j) and counts it, as the percolation run does.
inline TKlast* activate(TPole& pole, int i, int j) {
  const TAdz e = pole.element(i, j);
  EXPECT_TRUE(e) << "no element at (" << i << ", " << j << ")";
  pole.Activate(e);
  ++pole.kol_act_adz;
  return e.klast();
}

// Activates every element the picture tags with c, in reading order; returns
// the cluster of the last one.
inline TKlast* activate_all(TPole& pole, const Picture& rows, char c) {
  TKlast* k = nullptr;
  for (const auto& [i, j] : cells_of(rows, c)) k = activate(pole, i, j);
  return k;
}

}  // namespace test_lattice

inline std::ostream& operator<<(std::ostream& os, Colour c) {
  return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
