/*
 * Turns the window typed as Xc and dXc into whole-number bounds on active elements, and tells
 * whether a run could meet them. set_active_bounds needs p.kol_adz_full to be set already; it
 * stores the bounds in p and returns the window as fractions. unmeetable_window judges those
 * fractions, while unmeetable_bounds judges the integers stored in p and so belongs after it.
 */
#include "runapi/ActiveBounds.h"

#include <cmath>

#include "base/Checked.h"
#include "base/NumberText.h"
#include "base/Real48.h"
#include "base/Round.h"
#include "runapi/RunProblem.h"

namespace {

// Beyond a million per mille the window lies far outside 0..1, and its
// counts of elements would pass any integer.
constexpr std::int64_t kMostPerMille = 1000000;

double read_per_mille(const Window& window, Control edit, char decimal_separator) {
  const double v = read_real(window, edit, decimal_separator);
  if (std::abs(v) > kMostPerMille)
    throw ProblemError(EntryRefused{.why = Doomed::outside_range,
                                    .typed = {{edit, window.text(edit)}},
                                    .least = -kMostPerMille,
                                    .most = kMostPerMille});
  return v;
}

}  // namespace

ConcentrationWindow set_active_bounds(TSimParams& p, Window& window, char decimal_separator) {
  const double Xc = to_real48(read_per_mille(window, Control::Xc_Edit, decimal_separator) * 0.001);
  const double dXc =
      to_real48(read_per_mille(window, Control::dXc_Edit, decimal_separator) * 0.001);
  // With Xc 650, dXc 80 and kol_adz_full 40000, the bounds are 0.57 x 40000 = 22800 and 0.73 x
  // 40000 = 29200.
  p.ad_kol_act_adz = to_i32(Round((Xc - dXc) * p.kol_adz_full), "ad_kol_act_adz");
  p.da_kol_act_adz = to_i32(Round((Xc + dXc) * p.kol_adz_full), "da_kol_act_adz");
  window.set_text(Control::ad_kol_act_adzLabel, int_text(p.ad_kol_act_adz));
  window.set_text(Control::da_kol_act_adzLabel, int_text(p.da_kol_act_adz));
  window.set_text(Control::ad_Conc_critLabel, general_real_text(Xc - dXc, decimal_separator));
  window.set_text(Control::da_Conc_critLabel, general_real_text(Xc + dXc, decimal_separator));
  return {Xc - dXc, Xc + dXc};
}

std::optional<Doomed> unmeetable_window(const ConcentrationWindow& w, std::int32_t elements) {
  if (w.lower > w.upper) return Doomed::window_reversed;
  // Without elements there is nothing to count against, so only a reversed window can be reported.
  if (elements <= 0) return std::nullopt;
  // Compared in elements, as the run counts them: the 6-byte reals of a window
  // that ends at exactly 0 or 1 may miss it by a hair.
  if (Round(w.lower * elements) < 0) return Doomed::window_below_zero;
  // An upper end of exactly 1 gives `elements` itself and passes; 1.03 of 40000 gives 41200 and
  // does not.
  if (Round(w.upper * elements) > elements) return Doomed::window_above_one;
  return std::nullopt;
}

std::optional<BoundsUnmet> unmeetable_bounds(const TSimParams& p) {
  BoundsUnmet b{.ad_kol_act_adz = p.ad_kol_act_adz,
                .da_kol_act_adz = p.da_kol_act_adz,
                .elements = p.kol_adz_full,
                .L = p.L};
  // The first reason that holds is the one reported. Equal bounds pass this test, as they still
  // admit one count; for L = 200 the last test needs an upper bound of at least 399.
  if (p.ad_kol_act_adz > p.da_kol_act_adz) {
    b.why = BoundsUnmet::Why::empty;
  } else if (p.ad_kol_act_adz > p.kol_adz_full) {
    b.why = BoundsUnmet::Why::above_elements;
  } else if (p.da_kol_act_adz < least_spanning_cluster(p.L)) {
    b.why = BoundsUnmet::Why::below_span;
  } else {
    return std::nullopt;
  }
  return b;
}
