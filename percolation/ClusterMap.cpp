#include "percolation/ClusterMap.h"

#include "display/Views.h"

void clear_pKlast_map(ByteMatrix& pKlast_map, const TSimParams& p, Surface& surface,
                      const ByteMatrix& BhM_reach) {
  pKlast_map.fill_square(p.L, 0);
  SourceView(surface, BhM_reach, p.kol_hole_side, p.h_l, p.Scale);
}

void mark_pKlast_map(ByteMatrix& pKlast_map, const TPole& pole, const TKlast* pKlast, int L) {
  for (int i = 1; i <= L; ++i) {
    for (int j = 1; j <= L; ++j) {
      const TAdz a = pole.element(i, j);
      if (a && a.klast() == pKlast) pKlast_map.at(i, j) = 1;
    }
  }
}
