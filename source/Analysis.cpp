#include "source/Analysis.h"

#include <utility>
#include <vector>

#include "base/Checked.h"
#include "base/NumberText.h"
#include "base/Real48.h"
#include "display/Views.h"
#include "runapi/ActiveBounds.h"

namespace {

// Marks with 2 every free position connected to the centre and returns how many
// there are. The region is the same whatever order it is explored in.
std::int32_t spread_from_centre(ByteMatrix& reach, int side, int ci, int cj) {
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

std::uint8_t analyse_BhM(AnalysisContext& ctx) {
  TSimParams& p = ctx.p;
  const int side = p.kol_hole_side;
  for (int I = 1; I <= side; ++I)
    for (int J = 1; J <= side; ++J) ctx.BhM_reach.at(I, J) = ctx.BhM.at(I, J);

  const std::int32_t reached =
      side > 0 ? spread_from_centre(ctx.BhM_reach, side, p.Centr_hole_i, p.Centr_hole_j) : 0;

  ctx.kol_hole1 = p.kol_hole_pos >= 1 ? p.kol_hole_pos - reached : 0;
  ctx.window.set_text(Control::kol_hole1_Label, int_text(ctx.kol_hole1));
  p.H_c_last =
      p.kol_hole_pos != 0 ? to_real48(static_cast<double>(ctx.kol_hole1) / p.kol_hole_pos) : 0.0;
  ctx.window.set_text(Control::hole_c2_Label, general_real_text(p.H_c_last, ctx.decimal_separator));

  if (p.H_c_last > p.H_c_max || !touches_all_edges(ctx.BhM_reach, side)) return 0;

  for (int I = 1; I <= side; ++I) {
    for (int J = 1; J <= side; ++J) {
      if (ctx.BhM_reach.at(I, J) == 0) {
        ctx.BhM.at(I, J) = 1;
        inc_i32(p.kol_hole, "kol_hole");
      }
    }
  }
  SourceView(ctx.surface, ctx.BhM_reach, side, p.h_l, p.Scale);
  ctx.window.picture_changed();
  p.kol_adz_full = to_i32(
      static_cast<std::int64_t>(p.L) * p.L - static_cast<std::int64_t>(p.kol_hole) * p.h_l * p.h_l,
      "kol_adz_full");
  BusyDelay(40000, ctx.pause, ctx.window, ctx.stop);
  set_active_bounds(p, ctx.window, ctx.decimal_separator);
  return 1;
}
