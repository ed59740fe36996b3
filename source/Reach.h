#pragma once
// The decision on a hole placement, apart from what the window shows of it:
// which free hole positions the centre position reaches through free
// positions sharing a side, how many positions it cannot reach, and whether
// the placement is usable.

#include <cstdint>

#include "base/Grid.h"
#include "runapi/SimParams.h"

struct PlacementVerdict {
  std::int32_t kol_hole1 = 0;  // positions not reached from the centre (holes and pockets)
  double H_c_last = 0;         // their share of the positions, as a 6-byte real
  bool touches_all_edges = false;
  // H_c_last within H_c_max and the reached region touching all four edges.
  bool accepted = false;
};

// Copies BhM into BhM_reach over the kol_hole_side x kol_hole_side positions
// and marks with 2 every free position reached from the centre position, so
// that BhM_reach holds 0 for a pocket, 1 for a hole and 2 for a reached
// position; judges the placement from it.
PlacementVerdict judge_placement(const ByteMatrix& BhM, ByteMatrix& BhM_reach, const TSimParams& p);

// Makes every pocket of BhM_reach (value 0) a hole of BhM and returns how many
// there were; BhM_reach keeps its pockets.
std::int32_t fill_pockets(ByteMatrix& BhM, const ByteMatrix& BhM_reach, int kol_hole_side);
