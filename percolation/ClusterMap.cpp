/*
 * Resets and refills the cluster map in two calls: marking only ORs ones in, so clearing must come
 * first or an earlier cluster's cells would remain.
 */
#include "percolation/ClusterMap.h"

#include "display/Views.h"

void clear_pKlast_map(ByteMatrix& pKlast_map, const TSimParams& p, Surface& surface,
                      const ByteMatrix& BhM_reach) {
  pKlast_map.fill_square(p.L, 0);
  SourceView(surface, BhM_reach, p.kol_hole_side, p.h_l, p.Scale);
}

void mark_pKlast_map(ByteMatrix& pKlast_map, const TPole& pole, const TKlast* pKlast, int L) {
  if (pKlast == nullptr) return;
  for (int i = 1; i <= L; ++i)
    for (int j = 1; j <= L; ++j)
      pKlast_map.at(i, j) |= static_cast<std::uint8_t>(pole.holds(i, j, pKlast));
}
