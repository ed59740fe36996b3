#pragma once
// The analysis of a hole placement: which free hole positions the centre
// position reaches through free positions sharing a side, how many positions
// it cannot reach, and whether the placement is usable: the unreached share
// H_c_last stays within H_c_max and the reached region touches all four edges.
// On acceptance the cut-off pockets become holes, the source lattice is shown,
// and the element count and the bounds on active elements are recomputed.
//
// BhM_reach afterwards holds 0 for a pocket, 1 for a hole and 2 for a position
// reached from the centre (pockets stay 0 there after an acceptance).

#include <cstdint>

#include "base/Grid.h"
#include "display/Surface.h"
#include "runapi/BusyDelay.h"
#include "runapi/SimParams.h"
#include "runapi/Window.h"

struct AnalysisContext {
  ByteMatrix& BhM;
  ByteMatrix& BhM_reach;
  TSimParams& p;
  std::int32_t& kol_hole1;
  Window& window;
  Surface& surface;
  const PauseSetting& pause;
  char decimal_separator;
  // Ends the pause that shows an accepted placement at once; none: never.
  const StopRequest* stop = nullptr;
};

// 1 when the placement is accepted, 0 when it is rejected.
std::uint8_t analyse_BhM(AnalysisContext& ctx);
