#pragma once
// Clusters of active elements and the cluster set of a lattice.
//
// The set keeps, per site, the cluster of the element on it and the next
// element of that cluster's list, and a small record per cluster (TKlast) in
// one array indexed by cluster: the records are numbered in the order the
// clusters were created and an absorbed cluster's number is not given again
// within the attempt, so that the records of the clusters an activation
// touches sit together in memory (the young ones at the end) and a cluster's
// place in the order of creation is its number. Activating an element makes it
// a cluster of its own and merges it with the clusters of its active
// neighbours: the larger cluster survives (on equal sizes the cluster of the
// element being activated), the elements of the smaller one are relabelled and
// painted in one walk of its list, which is then appended, the edge flags are
// combined, and the survivor is repainted when its size enters another colour
// band.
//
// The set's list of clusters in the order of their creation is the clusters'
// numbers in increasing order, stepping over the absorbed ones; nothing is
// kept for it while clusters are made and merged. An activation allocates
// nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "display/Colour.h"

class Surface;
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

  // Room for the clusters of an n_i x n_j lattice, whose sites are numbered
  // below `sites` (lattice/Sites.h); empties the set.
  void Reserve(int n_i, int n_j, std::uint32_t sites);

  // Where merges paint their clusters, at Scale pixels an element; nothing is
  // painted while canvas is empty.
  void SetCanvas(Surface* canvas, int Scale) {
    canvas_ = canvas;
    scale_ = Scale;
  }

  // The number of the cluster of the element on site s; kNone for a site
  // without an active element.
  std::uint32_t slot_at(std::uint32_t s) const { return member_[s].klast; }
  // The cluster of the element on site s; none for a passive element.
  TKlast* klast_at(std::uint32_t s) const {
    const std::uint32_t k = member_[s].klast;
    return k == kNone ? nullptr : &klasts_[k];
  }
  // The site of the element after the one on site s in its cluster's list.
  std::uint32_t next_at(std::uint32_t s) const { return member_[s].next; }
  TKlast& klast(std::uint32_t slot) const { return klasts_[slot]; }
  // The number of cluster k.
  std::uint32_t slot_of(const TKlast* k) const {
    return static_cast<std::uint32_t>(k - klasts_.get());
  }

  // A new one-element cluster for the passive element on site s, the newest
  // of the set. Returns its number.
  std::uint32_t AddKlast(std::uint32_t s) {
    const std::uint32_t k = made_++;
    klasts_[k] = TKlast{0, 0, 0, 0, 1, s, s};
    member_[s] = Member{k, kNone};
    ++kol_klastSp;
    return k;
  }

  // Joins two distinct clusters of the set, given by their numbers; A is the
  // cluster of the element being activated. Returns the survivor's number; the
  // other cluster no longer exists.
  std::uint32_t Merge(std::uint32_t A, std::uint32_t B);

  // Releases every cluster; the set is left empty.
  void Clear();

  // The first and the last cluster of the set in the order of their creation
  // (the one empty node while the set is empty).
  T_KlastSp head() const;
  T_KlastSp tail() const;

  std::int32_t kol_klastSp = 0;

 private:
  friend class T_KlastSp;
  struct Member {
    std::uint32_t klast;  // number of the element's cluster, or kNone
    std::uint32_t next;   // site of the next element of the cluster, or kNone
  };

  // The first cluster from number k on that still exists; kNone if none.
  std::uint32_t live_from(std::uint32_t k) const {
    while (k < made_ && klasts_[k].N_adz == 0) ++k;
    return k < made_ ? k : kNone;
  }
  // Paints the cell of every element of cluster k in colour c.
  void PaintKlast(std::uint32_t k, Colour c);

  int n_i_ = 0;
  int n_j_ = 0;
  Surface* canvas_ = nullptr;
  int scale_ = 1;
  std::vector<Member> member_;        // by site
  std::unique_ptr<TKlast[]> klasts_;  // by number, one for every element of the lattice
  std::uint32_t made_ = 0;            // clusters made since the set was last emptied
};

inline TKlast* T_KlastSp::klast() const {
  return set_->kol_klastSp == 0 ? nullptr : &set_->klast(slot_);
}

inline T_KlastSp T_KlastSp::next() const {
  if (set_->kol_klastSp == 0) return {};
  const std::uint32_t n = set_->live_from(slot_ + 1);
  return n == T_KlastS::kNone ? T_KlastSp() : T_KlastSp(set_, n);
}
