#pragma once
// The lattice of one run (TPole; Pole, from поле, "field": the lattice; Pole_U
// is its file): its sites indexed from 1, the count of active elements and
// the set of clusters, which paints clusters on the lattice view as they merge.
//
// The lattice keeps its elements in flat arrays over the site numbers of
// lattice/Sites.h: a state byte per site (no element, passive, active) here,
// the cluster and the next element of its cluster's list per site and a small
// record per cluster in the set (lattice/Klast.h). TAdz, T_AdzSp and T_KlastSp
// are handles onto these arrays. Elements exist from Fill to ClearElements;
// their neighbours follow from the site numbers.

#include <cstdint>
#include <vector>

#include "base/Grid.h"
#include "display/CellPainting.h"
#include "display/Surface.h"
#include "lattice/Klast.h"
#include "lattice/NeighbourLinks.h"
#include "lattice/Sites.h"
#include "lattice/TAdz.h"

class TPole {
 public:
  // An empty lattice of n_i x n_j sites with an empty cluster set; its arrays
  // hold these sites and their border, nothing more.
  TPole(std::uint16_t n_i, std::uint16_t n_j);
  TPole(const TPole&) = delete;
  TPole& operator=(const TPole&) = delete;

  // Where the cells are painted while an attempt runs (display/CellPainting.h):
  // on `surface` at Scale pixels an element when `shown`, as codes for the
  // attempt's images when `kept`. The cluster set paints the clusters it
  // merges there, the attempt the elements it activates. Nothing is painted
  // while surface is empty.
  void SetCanvas(Surface* surface, int Scale, bool shown = true, bool kept = false) {
    painting_ = CellPainting(surface, Scale, shown, kept, sites_.stride());
    klastS.SetCanvas(&painting_);
  }
  CellPainting& canvas() { return painting_; }

  // Creates the elements of every hole-free position of BhM (0 = free), each
  // hole position covering h_l x h_l sites. Expects an empty table.
  void Fill(const ByteMatrix& BhM, int kol_hole_side, int h_l);

  // Links every pair of orthogonally adjacent elements: here nothing to do.
  // An element's neighbours are found from its site number and the state
  // bytes that Fill sets (lattice/NeighbourLinks.h), so no link is stored.
  // The run still calls it after Fill, where the elements are to be linked,
  // so that a lattice that did store links would need no other change.
  void LinkNeighbours() {}

  // Makes the passive element e active and merges it with the clusters of its
  // active neighbours. Does not paint e and does not change kol_act_adz.
  void Activate(TAdz e) {
    const std::uint32_t s = e.site();
    std::uint32_t current = klastS.AddKlast(s);
    state_[s] = kActive;
    // A neighbour site without an active element (passive, in a hole or on
    // the border) holds no cluster.
    for (int k = 1; k <= 4; ++k) {
      const std::uint32_t other = klastS.slot_at(s + static_cast<std::uint32_t>(steps_.step[k]));
      if (other != T_KlastS::kNone && other != current) current = klastS.Merge(current, other);
    }
  }

  // Asks the processor to fetch what an activation of the element on site s
  // reads and writes (its state, its and its neighbours' cluster numbers),
  // for a caller that knows the site before its turn. Changes nothing.
  void prefetch_around(std::uint32_t s) const {
    __builtin_prefetch(state_.data() + s, 1);
    klastS.prefetch_slots(s, static_cast<std::uint32_t>(sites_.stride()));
  }
  // The records of the clusters next to site s, which the activation merges:
  // asked for once prefetch_around(s) has had time to bring their numbers.
  void prefetch_clusters_around(std::uint32_t s) const {
    klastS.prefetch_records(s, static_cast<std::uint32_t>(sites_.stride()));
  }

  // Makes every element passive and empties the cluster set.
  void ClearClusters();

  // Destroys every element and empties the table.
  void ClearElements();

  // The element at (i, j), or an empty handle; a coordinate outside the
  // lattice (1..n_i x 1..n_j) is a range error.
  TAdz element(int i, int j) const {
    if (static_cast<unsigned>(i - 1) >= static_cast<unsigned>(n_i_) ||
        static_cast<unsigned>(j - 1) >= static_cast<unsigned>(n_j_)) [[unlikely]]
      out_of_table(i, j);
    const std::uint32_t s = sites_.of(i, j);
    return state_[s] != kNoElement ? TAdz(this, s) : TAdz();
  }

  // Whether (i, j), within 1..n_i x 1..n_j, holds a passive element.
  bool passive_at(int i, int j) const { return state_[sites_.of(i, j)] == kPassive; }

  // Whether (i, j), within 1..n_i x 1..n_j, holds an element of cluster k. Answered
  // from the cluster slots alone, so that a pass over the lattice reads one
  // array and takes no branch per site.
  bool holds(int i, int j, const TKlast* k) const {
    return klastS.slot_at(sites_.of(i, j)) == klastS.slot_of(k);
  }

  // The directions in which the element on site s has a neighbour in cluster
  // k: bit d - 1 for direction d. Answered from the cluster slots alone (a site
  // without an active element holds none), four reads and no branch, for a
  // walk that looks at every neighbour at every step.
  std::uint32_t neighbours_in(std::uint32_t s, const TKlast* k) const {
    const std::uint32_t slot = klastS.slot_of(k);
    std::uint32_t bits = 0;
    for (int d = 1; d <= 4; ++d)
      bits |= static_cast<std::uint32_t>(
                  klastS.slot_at(s + static_cast<std::uint32_t>(steps_.step[d])) == slot)
              << (d - 1);
    return bits;
  }

  // The first and the last node of a cluster's element list.
  T_AdzSp list_head(const TKlast* k) const { return T_AdzSp(this, k->head); }
  T_AdzSp list_tail(const TKlast* k) const { return T_AdzSp(this, k->tail); }

  // The site one step away from site s in direction k (lattice/NeighbourLinks.h).
  std::uint32_t neighbour_site(std::uint32_t s, int k) const {
    return s + static_cast<std::uint32_t>(steps_.step[k]);
  }
  const SiteNumbering& sites() const { return sites_; }

  // The sites of the elements in the order Fill made them (row by row within
  // each hole position, the positions row by row); an attempt under the
  // streams generator draws its activation order from a copy of them.
  const std::vector<std::uint32_t>& element_sites() const { return element_sites_; }

  int side_i() const { return n_i_; }
  int side_j() const { return n_j_; }
  std::size_t element_count() const { return elements_; }

  std::int32_t kol_act_adz = 0;
  T_KlastS klastS;

 private:
  friend class TAdz;
  enum : std::uint8_t { kNoElement = 0, kPassive = 1, kActive = 2 };

  [[noreturn, gnu::cold]] void out_of_table(int i, int j) const;

  int n_i_;
  int n_j_;
  SiteNumbering sites_;
  NeighbourSteps steps_;
  std::size_t elements_ = 0;
  CellPainting painting_;
  std::vector<std::uint8_t> state_;  // kNoElement, kPassive or kActive, by site of the lattice
  std::vector<std::uint32_t> element_sites_;
};

inline std::uint16_t TAdz::i() const {
  return static_cast<std::uint16_t>(pole_->sites_.i_of(site_));
}
inline std::uint16_t TAdz::j() const {
  return static_cast<std::uint16_t>(pole_->sites_.j_of(site_));
}
inline TKlast* TAdz::klast() const {
  return pole_->klastS.klast_at(site_);
}
inline TAdz TAdz::nb(int k) const {
  const std::uint32_t n = pole_->neighbour_site(site_, k);
  return pole_->state_[n] != TPole::kNoElement ? TAdz(pole_, n) : TAdz();
}

inline T_AdzSp T_AdzSp::next() const {
  const std::uint32_t n = pole_->klastS.next_at(site_);
  return n == T_KlastS::kNone ? T_AdzSp() : T_AdzSp(pole_, n);
}
