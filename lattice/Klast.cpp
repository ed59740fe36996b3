#include "lattice/Klast.h"

#include <algorithm>
#include <utility>

#include "base/Errors.h"
#include "display/UF_Save.h"
#include "lattice/KlastColour.h"
#include "lattice/Sites.h"

void T_KlastS::Reserve(int n_i, int n_j) {
  n_i_ = n_i;
  n_j_ = n_j;
  const auto clusters = static_cast<std::uint32_t>(std::max(n_i * n_j, 1));
  if (clusters > capacity_ || !klasts_) {
    // Left unwritten: only the slots an attempt uses are ever touched.
    klasts_ = std::make_unique_for_overwrite<TKlast[]>(clusters);
    capacity_ = clusters;
    free_.reserve(clusters);
  }
  member_.assign(kSiteCount, Member{kNone, kNone});
  used_ = 0;
  free_.clear();
  head_ = tail_ = 0;
  kol_klastSp = 0;
}

void T_KlastS::too_many() {
  throw RangeError("More clusters than elements on the lattice");
}

void T_KlastS::PaintKlast(std::uint32_t k, Colour c) {
  for (std::uint32_t s = klasts_[k].head; s != kNone; s = member_[s].next)
    PaintCell(*canvas_, c, c, site_i(s), site_j(s), scale_);
}

std::uint32_t T_KlastS::Merge(std::uint32_t A, std::uint32_t B) {
  std::uint32_t S = A;
  std::uint32_t D = B;
  if (klasts_[A].N_adz < klasts_[B].N_adz) std::swap(S, D);
  TKlast& s = klasts_[S];
  TKlast& d = klasts_[D];
  // The survivor is repainted only when its colour band changes, the absorbed
  // cluster always; D is painted and relabelled in the same walk of its list.
  if (canvas_ != nullptr) {
    const Colour c = KlastColour(s.N_adz + d.N_adz);
    if (!(c == KlastColour(s.N_adz))) PaintKlast(S, c);
    for (std::uint32_t e = d.head; e != kNone; e = member_[e].next) {
      PaintCell(*canvas_, c, c, site_i(e), site_j(e), scale_);
      member_[e].klast = S;
    }
  } else {
    for (std::uint32_t e = d.head; e != kNone; e = member_[e].next) member_[e].klast = S;
  }
  member_[s.tail].next = d.head;
  s.tail = d.tail;
  s.edge_right |= d.edge_right;
  s.edge_left |= d.edge_left;
  s.edge_top |= d.edge_top;
  s.edge_bottom |= d.edge_bottom;
  s.N_adz += d.N_adz;

  // D leaves the set; its slot is the first to be used again.
  if (d.prev == kNone) {
    head_ = d.next;
  } else {
    klasts_[d.prev].next = d.next;
  }
  if (d.next == kNone) {
    tail_ = d.prev;
  } else {
    klasts_[d.next].prev = d.prev;
  }
  --kol_klastSp;
  d = TKlast{};
  free_.push_back(D);
  return S;
}

void T_KlastS::Clear() {
  if (kol_klastSp == 0) return;
  // The elements of the lattice's rows; every other site has no cluster.
  for (int i = 1; i <= n_i_; ++i) {
    Member* row = &member_[site_of(i, 1)];
    for (int j = 0; j < n_j_; ++j) row[j].klast = kNone;
  }
  // A pKlast kept after the attempt reads as an empty cluster.
  std::fill_n(klasts_.get(), used_, TKlast{});
  used_ = 0;
  free_.clear();
  head_ = tail_ = 0;
  kol_klastSp = 0;
}
