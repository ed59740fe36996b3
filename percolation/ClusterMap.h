#pragma once
// pKlast_map, the map of pKlast (from перкаляцыйны кластэр, the percolation
// candidate): the elements of the largest cluster of the most recent
// percolation attempt (1) and everything else (0), kept after the attempt's
// clusters are cleared so that the views can paint it again.

#include "base/Grid.h"
#include "display/Surface.h"
#include "lattice/Pole_U.h"
#include "runapi/SimParams.h"

// Zeros the map over 1..L x 1..L, then repaints the source lattice view over
// the picture the attempt left.
void clear_pKlast_map(ByteMatrix& pKlast_map, const TSimParams& p, Surface& surface,
                      const ByteMatrix& BhM_reach);

// Marks every position whose element belongs to pKlast.
void mark_pKlast_map(ByteMatrix& pKlast_map, const TPole& pole, const TKlast* pKlast, int L);
