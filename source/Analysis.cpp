/*
 * Judges a hole placement and shows its count and share even when it is rejected; an accepted one
 * then has its pockets filled before the picture, the element count and the bounds are updated.
 */
#include "source/Analysis.h"

#include "base/Checked.h"
#include "base/NumberText.h"
#include "display/Views.h"
#include "runapi/ActiveBounds.h"
#include "source/Reach.h"

std::uint8_t analyse_BhM(AnalysisContext& ctx) {
  TSimParams& p = ctx.p;
  const PlacementVerdict v = judge_placement(ctx.BhM, ctx.BhM_reach, p);
  ctx.kol_hole1 = v.kol_hole1;
  ctx.window.set_text(Control::kol_hole1_Label, int_text(ctx.kol_hole1));
  p.H_c_last = v.H_c_last;
  ctx.window.set_text(Control::hole_c2_Label, general_real_text(p.H_c_last, ctx.decimal_separator));
  if (!v.accepted) return 0;

  p.kol_hole = to_i32(
      static_cast<std::int64_t>(p.kol_hole) + fill_pockets(ctx.BhM, ctx.BhM_reach, p.kol_hole_side),
      "kol_hole");
  SourceView(ctx.surface, ctx.BhM_reach, p.kol_hole_side, p.h_l, p.Scale);
  ctx.window.picture_changed();
  // Needs kol_hole with the filled pockets already added: L = 100, h_l = 10 and 3 holes give 10000
  // - 300 = 9700.
  p.kol_adz_full = to_i32(
      static_cast<std::int64_t>(p.L) * p.L - static_cast<std::int64_t>(p.kol_hole) * p.h_l * p.h_l,
      "kol_adz_full");
  BusyDelay(40000, ctx.pause, ctx.window, ctx.stop);
  set_active_bounds(p, ctx.window, ctx.decimal_separator);
  return 1;
}
