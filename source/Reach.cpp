/*
 * Floods outward from the centre over a copy of the hole matrix, then derives the unreached count,
 * its share and the edge test from the marks. The marks stay in BhM_reach, and fill_pockets relies
 * on them, so judge_placement has to run first on the same placement.
 */
#include "source/Reach.h"

#include <utility>
#include <vector>

#include "base/Checked.h"
#include "base/Real48.h"

namespace {

// Marks with 2 every free position connected to the centre and returns how many
// there are. The region is the same whatever order it is explored in.
std::int32_t spread_from_centre(ByteMatrix& reach, int side, int ci, int cj) {
  // A hole at the centre reaches nothing, so no edge is touched and the placement is rejected.
  if (reach.at(ci, cj) != 0) return 0;
  std::int32_t reached = 1;
  reach.at(ci, cj) = 2;
  std::vector<std::pair<int, int>> todo{{ci, cj}};
  while (!todo.empty()) {
    const auto [I, J] = todo.back();
    todo.pop_back();
    const std::pair<int, int> next[4] = {{I - 1, J}, {I + 1, J}, {I, J - 1}, {I, J + 1}};
    for (const auto& [a, b] : next) {
      if (a < 1 || a > side || b < 1 || b > side || reach.at(a, b) != 0) continue;
      // Marking on push, not on pop, keeps a position with several reached neighbours from being
      // counted twice.
      reach.at(a, b) = 2;
      ++reached;
      todo.emplace_back(a, b);
    }
  }
  return reached;
}

bool touches_all_edges(const ByteMatrix& reach, int side) {
  bool left = false, right = false, top = false, bottom = false;
  for (int k = 1; k <= side; ++k) {
    left = left || reach.at(1, k) == 2;
    right = right || reach.at(side, k) == 2;
    top = top || reach.at(k, 1) == 2;
    bottom = bottom || reach.at(k, side) == 2;
  }
  return left && right && top && bottom;
}

}  // namespace

PlacementVerdict judge_placement(const ByteMatrix& BhM, ByteMatrix& BhM_reach,
                                 const TSimParams& p) {
  const int side = p.kol_hole_side;
  for (int I = 1; I <= side; ++I)
    for (int J = 1; J <= side; ++J) BhM_reach.at(I, J) = BhM.at(I, J);

  const std::int32_t reached =
      side > 0 ? spread_from_centre(BhM_reach, side, p.Centr_hole_i, p.Centr_hole_j) : 0;

  PlacementVerdict v;
  // With 25 positions, 4 holes and 2 pockets, 19 are reached, leaving 6 and a share of 0.24.
  v.kol_hole1 = p.kol_hole_pos >= 1 ? p.kol_hole_pos - reached : 0;
  v.H_c_last =
      p.kol_hole_pos != 0 ? to_real48(static_cast<double>(v.kol_hole1) / p.kol_hole_pos) : 0.0;
  v.touches_all_edges = touches_all_edges(BhM_reach, side);
  v.accepted = v.H_c_last <= p.H_c_max && v.touches_all_edges;
  return v;
}

// Writes only to BhM, so a second call with the same BhM_reach returns the same number again; add
// it to a hole count once.
std::int32_t fill_pockets(ByteMatrix& BhM, const ByteMatrix& BhM_reach, int kol_hole_side) {
  std::int32_t filled = 0;
  for (int I = 1; I <= kol_hole_side; ++I) {
    for (int J = 1; J <= kol_hole_side; ++J) {
      if (BhM_reach.at(I, J) == 0) {
        BhM.at(I, J) = 1;
        inc_i32(filled, "kol_hole");
      }
    }
  }
  return filled;
}
