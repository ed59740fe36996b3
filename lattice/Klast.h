#pragma once
// Clusters of active elements (TKlast, from кластэр, "cluster") and the cluster
// set of a lattice (T_KlastS; S: a collection).
//
// The set keeps, per site, the cluster of the element on it and the next
// element of that cluster's list, and a small record per cluster (TKlast) in
// one array indexed by a cluster number. The number of an absorbed cluster is
// given to the next new one, so that the records in use stay packed at the
// front of the array, where an activation finds the records of its
// neighbours' clusters in the processor's cache. Activating an element makes
// it a cluster of its own and merges it with the clusters of its active
// neighbours: the larger cluster survives (on equal sizes the cluster of the
// element being activated), the elements of the smaller one are relabelled and
// painted in one walk of its list, which is then appended, the edge flags are
// combined, and the survivor is repainted when its size enters another colour
// band.
//
// The set's list of clusters in the order of their creation follows from the
// count of clusters made before each, which is kept with every record; nothing
// else is kept for it while clusters are made and merged. An absorbed
// cluster's record reads as empty until its number is given again, at the
// next activation at the earliest. An activation allocates nothing.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "display/CellPainting.h"
#include "lattice/Sites.h"

class T_KlastS;

// One cluster. An absorbed cluster reads as empty (size 0, no edge flags).
struct TKlast {
  std::uint8_t edge_right;   // holds an element with i = L
  std::uint8_t edge_left;    // holds an element with i = 1
  std::uint8_t edge_top;     // holds an element with j = 1
  std::uint8_t edge_bottom;  // holds an element with j = L
  std::int32_t N_adz;        // number of elements
  std::uint32_t head;        // site of the first element of its list
  std::uint32_t tail;        // site of the last element of its list
};

// One node of the set's list. While the set is empty its one node holds no
// cluster.
class T_KlastSp {
 public:
  T_KlastSp() = default;
  T_KlastSp(const T_KlastS* set, std::uint32_t slot) : set_(set), slot_(slot) {}

  explicit operator bool() const { return set_ != nullptr; }
  TKlast* klast() const;  // none while the set is empty
  T_KlastSp next() const;

  friend bool operator==(T_KlastSp, T_KlastSp) = default;

 private:
  const T_KlastS* set_ = nullptr;
  std::uint32_t slot_ = 0;
};

class T_KlastS {
 public:
  // No cluster, no next element.
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  T_KlastS() = default;
  T_KlastS(const T_KlastS&) = delete;
  T_KlastS& operator=(const T_KlastS&) = delete;

  // Room for the clusters of an n_i x n_j lattice whose sites are numbered as
  // `sites` says (lattice/Sites.h); empties the set.
  void Reserve(int n_i, int n_j, const SiteNumbering& sites);

  // Where merges paint their clusters; nothing is painted while there is no
  // painting or it paints nothing.
  void SetCanvas(CellPainting* painting);

  // The number of the cluster of the element on site s; kNone for a site
  // without an active element.
  std::uint32_t slot_at(std::uint32_t s) const { return klast_[s]; }
  // The cluster of the element on site s; none for a passive element.
  TKlast* klast_at(std::uint32_t s) const {
    const std::uint32_t k = klast_[s];
    return k == kNone ? nullptr : &klasts_[k];
  }
  // The site of the element after the active element on site s in its
  // cluster's list; kNone after the last.
  std::uint32_t next_at(std::uint32_t s) const {
    return s == klasts_[klast_[s]].tail ? kNone : next_[s];
  }
  TKlast& klast(std::uint32_t slot) const { return klasts_[slot]; }
  // Asks the processor to fetch the cluster numbers of site s and of the
  // sites a row (`stride`) above and below it, which an activation of s
  // reads (s itself also written). Sites of the border count.
  void prefetch_slots(std::uint32_t s, std::uint32_t stride) const {
    const std::uint32_t* const at = klast_.data() + s;
    __builtin_prefetch(at, 1);
    __builtin_prefetch(at - stride);
    __builtin_prefetch(at + stride);
  }
  // Asks the processor to fetch the records of the clusters on the four
  // sites next to site s, whose numbers it reads: best after prefetch_slots.
  void prefetch_records(std::uint32_t s, std::uint32_t stride) const {
    for (const std::uint32_t n : {s - 1, s + 1, s - stride, s + stride})
      if (const std::uint32_t k = klast_[n]; k != kNone) __builtin_prefetch(&klasts_[k], 1);
  }
  // The number of cluster k.
  std::uint32_t slot_of(const TKlast* k) const {
    return static_cast<std::uint32_t>(k - klasts_.get());
  }

  // A new one-element cluster for the passive element on site s, the newest
  // of the set. Returns its number.
  std::uint32_t AddKlast(std::uint32_t s) {
    std::uint32_t k = numbered_;
    if (free_ != 0) {
      k = freed_[--free_];
    } else {
      ++numbered_;
    }
    klasts_[k] = TKlast{0, 0, 0, 0, 1, s, s};
    made_before_[k] = made_++;
    klast_[s] = k;
    ++kol_klastSp;
    return k;
  }

  // Joins two distinct clusters of the set, given by their numbers; A is the
  // cluster of the element being activated. Returns the survivor's number; the
  // other cluster no longer exists.
  std::uint32_t Merge(std::uint32_t A, std::uint32_t B) {
    std::uint32_t S = A;
    std::uint32_t D = B;
    if (klasts_[A].N_adz < klasts_[B].N_adz) std::swap(S, D);
    TKlast& s = klasts_[S];
    TKlast& d = klasts_[D];
    if (painting_ != nullptr) {
      paint_and_relabel(S, D);
    } else {
      for (std::uint32_t e = d.head;; e = next_[e]) {
        klast_[e] = S;
        if (e == d.tail) break;
      }
    }
    next_[s.tail] = d.head;
    s.tail = d.tail;
    s.edge_right |= d.edge_right;
    s.edge_left |= d.edge_left;
    s.edge_top |= d.edge_top;
    s.edge_bottom |= d.edge_bottom;
    s.N_adz += d.N_adz;
    // D's record reads as empty until its number is given to a new cluster.
    d = TKlast{0, 0, 0, 0, 0, kNone, kNone};
    freed_[free_++] = D;
    --kol_klastSp;
    return S;
  }

  // Releases every cluster; the set is left empty.
  void Clear();

  // The first and the last cluster of the set in the order of their creation
  // (the one empty node while the set is empty).
  T_KlastSp head() const;
  T_KlastSp tail() const;

  std::int32_t kol_klastSp = 0;

 private:
  friend class T_KlastSp;

  // The cluster made first after cluster k (after none: the first made) that
  // still exists; kNone if none. A search through every number: only a walk
  // of the set's list asks, never an activation.
  std::uint32_t live_after(std::uint32_t k) const;
  // Paints the cell of every element of cluster k with `ink`.
  void PaintKlast(std::uint32_t k, CellPainting::Ink ink);
  // The merge's painting: the survivor S is repainted when its colour band
  // changes, the absorbed cluster D always, in the one walk of D's list that
  // also relabels its elements.
  void paint_and_relabel(std::uint32_t S, std::uint32_t D);

  CellPainting* painting_ = nullptr;
  SiteNumbering sites_;
  CellPainting::Ink inks_[9];  // the colour bands' inks (lattice/KlastColour.h)
  // By site: the number of the element's cluster (kNone for a site without an
  // active element), and the site of the next element of its cluster's list,
  // written only when a list is appended to another (the last element has
  // none: a list ends at its cluster's tail). Kept apart so that the cluster
  // numbers, which every activation reads at its neighbours, take half the
  // room.
  std::vector<std::uint32_t> klast_;
  std::unique_ptr<std::uint32_t[]> next_;
  std::unique_ptr<TKlast[]> klasts_;  // by number, room for every element of the lattice
  std::unique_ptr<std::uint32_t[]> made_before_;  // by number: clusters made before it
  std::unique_ptr<std::uint32_t[]> freed_;        // the numbers of absorbed clusters
  std::uint32_t free_ = 0;                        // ... given again from the last
  std::uint32_t numbered_ = 0;                    // numbers given since the set was emptied
  std::uint32_t made_ = 0;                        // clusters made since then
};

inline TKlast* T_KlastSp::klast() const {
  return set_->kol_klastSp == 0 ? nullptr : &set_->klast(slot_);
}

inline T_KlastSp T_KlastSp::next() const {
  if (set_->kol_klastSp == 0) return {};
  const std::uint32_t n = set_->live_after(slot_);
  return n == T_KlastS::kNone ? T_KlastSp() : T_KlastSp(set_, n);
}
