/*
 * Places five checking elements, a square and four lines, around the lattice's middle and tests
 * them against the lattice's side, the source lattice's holes and a cluster. These passes go
 * through in_order and for_each_cell, so placing, testing and drawing agree on the cells. A
 * visitor's true ends one element's walk, and the caller gives it meaning: a cell outside, enough
 * free cells, or a cluster cell met. The later passes test no ranges, so the elements have to fit
 * the lattice first.
 */
#include "percolation/chElS_U.h"

#include <string>

#include "base/Checked.h"
#include "base/Errors.h"
#include "display/Colour.h"
#include "display/UF_Save.h"
#include "lattice/Pole_U.h"

namespace {

// Refers to the element instead of holding it, so the CheckElements given to in_order must outlive
// the array.
struct Shaped {
  const TCheckEl& el;
  CheckShape shape;
  const char* name;
};

std::array<Shaped, 5> in_order(const CheckElements& e) {
  return {Shaped{e.chEl_Square, CheckShape::Square, "the centre square"},
          Shaped{e.chEl_Right, CheckShape::Right, "the right check line"},
          Shaped{e.chEl_Left, CheckShape::Left, "the left check line"},
          Shaped{e.chEl_Top, CheckShape::Top, "the top check line"},
          Shaped{e.chEl_Bottom, CheckShape::Bottom, "the bottom check line"}};
}

// Visits the cells of an element in its order, `extra` cells further along
// (the drawing reaches one cell beyond the tested ones); stops when f returns
// true, and returns whether it did.
template <class F>
bool for_each_cell(const TCheckEl& el, CheckShape shape, int extra, F&& f) {
  const int si = el.start_i, sj = el.start_j, n = el.len + extra;
  switch (shape) {
    case CheckShape::Square:
      for (int i = si; i < si + n; ++i)
        for (int j = sj; j < sj + n; ++j)
          if (f(i, j)) return true;
      return false;
    case CheckShape::Right:
      for (int k = 0; k < n; ++k)
        if (f(si, sj + k)) return true;
      return false;
    case CheckShape::Left:
      for (int k = 0; k < n; ++k)
        if (f(si, sj - k)) return true;
      return false;
    case CheckShape::Top:
      for (int k = 0; k < n; ++k)
        if (f(si + k, sj)) return true;
      return false;
    case CheckShape::Bottom:
      for (int k = 0; k < n; ++k)
        if (f(si - k, sj)) return true;
      return false;
  }
  return false;
}

// Tests only the 16-bit range, before the cast could wrap -5 to 65531; a start of 0 passes and is
// left to the cell test in build_check_elements.
std::uint16_t start_coordinate(std::int32_t v, const char* name) {
  if (v < 0 || v > 65535)
    throw RangeError(
        std::string("The start of ") + name + " (" + std::to_string(v) +
        ") lies outside the lattice; choose a smaller distance or length of the check lines");
  return static_cast<std::uint16_t>(v);
}

}  // namespace

CheckElements build_check_elements(int L, std::uint16_t side, std::uint16_t length,
                                   std::uint16_t min_sq, std::uint16_t min_line,
                                   std::uint16_t dist) {
  // With L = 100, length 20 and dist 30, c is 50: Right starts at (80, 40) and covers j = 40..59,
  // while Left starts at (20, 60) and runs back over j = 60..41.
  const std::int32_t c = L / 2;
  const std::int32_t s = side, n = length, d = dist;
  CheckElements el{
      TCheckEl(start_coordinate(c - s / 2, "the centre square"),
               start_coordinate(c - s / 2, "the centre square"), side, min_sq),
      TCheckEl(start_coordinate(c + d, "the right check line"),
               start_coordinate(c - n / 2, "the right check line"), length, min_line),
      TCheckEl(start_coordinate(c - d, "the left check line"),
               start_coordinate(c + n / 2, "the left check line"), length, min_line),
      TCheckEl(start_coordinate(c - n / 2, "the top check line"),
               start_coordinate(c - d, "the top check line"), length, min_line),
      TCheckEl(start_coordinate(c + n / 2, "the bottom check line"),
               start_coordinate(c + d, "the bottom check line"), length, min_line),
  };
  // A line without cells would pass the bounds loop below, which has nothing to visit.
  if (length == 0)
    throw RangeError(
        "Check lines of length 0 can never be reached by a cluster; enter a length of at least 1");
  for (const Shaped& e : in_order(el)) {
    const bool outside = for_each_cell(
        e.el, e.shape, 0, [L](int i, int j) { return i < 1 || i > L || j < 1 || j > L; });
    if (outside)
      throw RangeError(std::string("A cell of ") + e.name + " lies outside the lattice of side " +
                       std::to_string(L) +
                       "; choose a smaller distance or length of the check lines");
  }
  return el;
}

bool check_elements_fit(const CheckElements& el, int L) {
  for (const Shaped& e : in_order(el)) {
    // for_each_cell returns false for an empty element, which would read as fitting.
    if (e.el.len == 0) return false;
    if (for_each_cell(e.el, e.shape, 0,
                      [L](int i, int j) { return i < 1 || i > L || j < 1 || j > L; }))
      return false;
  }
  return true;
}

std::uint16_t block_index(int x, int h_l) {
  // Rounds up, since positions count from 1: with h_l = 4, x = 4 gives 1 and x = 5 gives 2.
  return static_cast<std::uint16_t>(x / h_l + (x % h_l > 0 ? 1 : 0));
}

std::uint8_t source_lattice_check(const CheckElements& el, const ByteMatrix& BhM, int h_l) {
  for (const Shaped& e : in_order(el)) {
    // Counting stops once the element has enough hole-free cells, so the
    // 16-bit count never needs to go beyond min_act.
    std::uint16_t count = 0;
    // A minimum of 0 is settled first: an empty element visits no cell and would otherwise fail.
    const bool passed = e.el.min_act == 0 || for_each_cell(e.el, e.shape, 0, [&](int i, int j) {
                          if (BhM.at(block_index(i, h_l), block_index(j, h_l)) == 0) ++count;
                          return count >= e.el.min_act;
                        });
    if (!passed) return 0;
  }
  return 1;
}

void draw_check_elements(const CheckElements& el, Surface& s, int Scale) {
  for (const Shaped& e : in_order(el))
    for_each_cell(e.el, e.shape, 1, [&](int i, int j) {
      PaintMark(s, colours::kNavy, i, j, Scale);
      // Keeps the walk going, so a line of len 20 gets all its 21 marks.
      return false;
    });
}

bool chEl_line_test(const TCheckEl& el, CheckShape shape, const TPole& pole, const TKlast* pKlast) {
  return for_each_cell(el, shape, 0, [&](int i, int j) {
    const TAdz a = pole.element(i, j);
    // One shared cell is enough. A passive element's klast() is null too, so without the test of
    // pKlast it would match a missing cluster.
    return a && pKlast != nullptr && a.klast() == pKlast;
  });
}

bool check_line_test(const CheckElements& el, const TPole& pole, const TKlast* pKlast) {
  for (const Shaped& e : in_order(el))
    if (!chEl_line_test(e.el, e.shape, pole, pKlast)) return false;
  return true;
}
