#pragma once
// The checking elements (chEl, from зверачныя элементы, "checking elements";
// TCheckEl is one of them, chElS_U their file): a square at the lattice centre
// and four check lines around it at distance L_to_ChLine. A source lattice must
// leave enough of their cells hole-free, and an accepted cluster must reach
// every one of them.
//
// Cells, i drawn to the right and j downwards:
//   square  i in start_i .. start_i+len-1, j in start_j .. start_j+len-1
//   right   i = start_i, j = start_j .. start_j+len-1
//   left    i = start_i, j = start_j down to start_j-len+1
//   top     j = start_j, i = start_i .. start_i+len-1
//   bottom  j = start_j, i = start_i down to start_i-len+1

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "base/Grid.h"
#include "display/Surface.h"

struct TKlast;
class TPole;

struct TCheckEl {
  TCheckEl(std::uint16_t start_i_, std::uint16_t start_j_, std::uint16_t len_,
           std::uint16_t min_act_)
      : start_i(start_i_), start_j(start_j_), len(len_), min_act(min_act_) {}
  std::uint16_t start_i;
  std::uint16_t start_j;
  std::uint16_t len;
  std::uint16_t min_act;  // least number of hole-free cells the source lattice must leave
};

enum class CheckShape { Square, Right, Left, Top, Bottom };

// The five elements, in the order square, right, left, top, bottom.
struct CheckElements {
  TCheckEl chEl_Square;
  TCheckEl chEl_Right;
  TCheckEl chEl_Left;
  TCheckEl chEl_Top;
  TCheckEl chEl_Bottom;
};

// Builds the five elements around the centre c = L div 2. A start that cannot
// be stored, or a tested cell outside 1..L, is refused with a range error
// naming the element: the rest of the program reads only inside the lattice.
CheckElements build_check_elements(int L, std::uint16_t side, std::uint16_t length,
                                   std::uint16_t min_sq, std::uint16_t min_line,
                                   std::uint16_t dist);

// Whether every tested cell of the elements lies within 1..L.
bool check_elements_fit(const CheckElements& el, int L);

// x / h_l rounded up: the hole position holding lattice coordinate x.
std::uint16_t block_index(int x, int h_l);

// 1 when BhM leaves at least min_act hole-free cells under every element.
std::uint8_t source_lattice_check(const CheckElements& el, const ByteMatrix& BhM, int h_l);

// Outlines the cells of all five elements in navy, one cell further than the
// tested ones, at the given cell size.
void draw_check_elements(const CheckElements& el, Surface& s, int Scale);

// Whether one element has a cell holding an element of pKlast.
bool chEl_line_test(const TCheckEl& el, CheckShape shape, const TPole& pole, const TKlast* pKlast);

// Whether pKlast reaches all five elements.
bool check_line_test(const CheckElements& el, const TPole& pole, const TKlast* pKlast);
