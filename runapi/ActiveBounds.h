#pragma once
// The bounds on the number of active elements of an accepted cluster, from the
// critical concentration Xc and the half-width dXc of its window (both typed
// per mille into Xc_Edit and dXc_Edit and stored as 6-byte reals):
//   ad_kol_act_adz = Round((Xc - dXc) x kol_adz_full)
//   da_kol_act_adz = Round((Xc + dXc) x kol_adz_full)
// Both the percolation-conditions panel and the source lattice analysis compute
// them this way, reading the edits afresh each time.

#include <cstdint>

#include "runapi/SimParams.h"
#include "runapi/Window.h"

// Reads Xc_Edit and dXc_Edit, sets the two bounds from p.kol_adz_full and shows
// them in ad_kol_act_adzLabel, da_kol_act_adzLabel, ad_Conc_critLabel and
// da_Conc_critLabel, in this order.
void set_active_bounds(TSimParams& p, Window& window, char decimal_separator);

// Whether a cluster of `active` elements lies within the window of active
// elements, both bounds included: only such an accepted cluster is walked on.
constexpr bool within_active_bounds(std::int32_t active, const TSimParams& p) {
  return active >= p.ad_kol_act_adz && active <= p.da_kol_act_adz;
}
