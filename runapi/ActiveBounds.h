#pragma once
// The bounds on the number of active elements of an accepted cluster, from the
// critical concentration Xc and the half-width dXc of its window (both typed
// per mille into Xc_Edit and dXc_Edit and stored as 6-byte reals):
//   ad_kol_act_adz = Round((Xc - dXc) x kol_adz_full)
//   da_kol_act_adz = Round((Xc + dXc) x kol_adz_full)
// Both the percolation-conditions panel and the source lattice analysis compute
// them this way, reading the edits afresh each time.

#include <cstdint>
#include <optional>

#include "runapi/RunProblem.h"
#include "runapi/SimParams.h"
#include "runapi/Window.h"

// The concentration window Xc - dXc .. Xc + dXc, as fractions.
struct ConcentrationWindow {
  double lower = 0;
  double upper = 0;
};

// Reads Xc_Edit and dXc_Edit, sets the two bounds from p.kol_adz_full and shows
// them in ad_kol_act_adzLabel, da_kol_act_adzLabel, ad_Conc_critLabel and
// da_Conc_critLabel, in this order. Returns the window it read.
ConcentrationWindow set_active_bounds(TSimParams& p, Window& window, char decimal_separator);

// Why the window is no window of concentrations for a lattice of `elements`
// elements, if it is none: it is reversed (dXc below 0), or reaches below 0
// or above 1.
std::optional<Doomed> unmeetable_window(const ConcentrationWindow& w, std::int32_t elements);

// The fewest elements of a cluster that touches all four edges of a lattice
// of side L: a row and a column, 2L - 1.
constexpr std::int64_t least_spanning_cluster(int L) {
  return 2 * static_cast<std::int64_t>(L) - 1;
}

// Why no cluster of a source lattice can lie within its bounds, if none can:
// ad_kol_act_adz above da_kol_act_adz or above kol_adz_full, or
// da_kol_act_adz below 2L - 1.
std::optional<BoundsUnmet> unmeetable_bounds(const TSimParams& p);

// Whether a cluster of `active` elements lies within the window of active
// elements, both bounds included: only such an accepted cluster is walked on.
constexpr bool within_active_bounds(std::int32_t active, const TSimParams& p) {
  return active >= p.ad_kol_act_adz && active <= p.da_kol_act_adz;
}
