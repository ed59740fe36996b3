/*
 * Takes the copy in one pass over the lattice's sites; border bytes stay 0.
 */
#include "excitation/WalkCluster.h"

#include "base/Errors.h"

WalkCluster::WalkCluster(const TPole& pole, const TKlast* pKlast)
    : n_i_(pole.side_i()),
      n_j_(pole.side_j()),
      stride_(pole.sites().stride()),
      bytes_(pole.sites().sites(), 0) {
  if (pKlast == nullptr) throw InternalError("an excitation walk needs a cluster to walk on");
  for (int i = 1; i <= n_i_; ++i)
    for (int j = 1; j <= n_j_; ++j) {
      if (!pole.holds(i, j, pKlast)) continue;
      const std::uint32_t s = site(i, j);
      // Neighbours in directions 1 and 4 give 0x10 | 0x01 | 0x08 = 0x19.
      bytes_[s] = static_cast<std::uint8_t>(kMember | pole.neighbours_in(s, pKlast));
    }
}
