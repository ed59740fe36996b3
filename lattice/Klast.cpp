#include "lattice/Klast.h"

#include <utility>

#include "display/UF_Save.h"
#include "lattice/KlastColour.h"
#include "lattice/Sites.h"

void T_KlastS::Reserve(int n_i, int n_j, std::uint32_t sites) {
  n_i_ = n_i;
  n_j_ = n_j;
  // Left unwritten: a record is written when its cluster is made, and an
  // attempt makes at most one cluster an element.
  klasts_ = std::make_unique_for_overwrite<TKlast[]>(static_cast<std::size_t>(n_i) *
                                                     static_cast<std::size_t>(n_j));
  member_.assign(sites, Member{kNone, kNone});
  made_ = 0;
  kol_klastSp = 0;
}

T_KlastSp T_KlastS::head() const {
  if (kol_klastSp == 0) return T_KlastSp(this, 0);
  return T_KlastSp(this, live_from(0));
}

T_KlastSp T_KlastS::tail() const {
  if (kol_klastSp == 0) return T_KlastSp(this, 0);
  std::uint32_t k = made_ - 1;
  while (klasts_[k].N_adz == 0) --k;
  return T_KlastSp(this, k);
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

  // D's number is not given again before the set is emptied; its record reads
  // as empty from now on.
  d = TKlast{0, 0, 0, 0, 0, kNone, kNone};
  --kol_klastSp;
  return S;
}

void T_KlastS::Clear() {
  if (made_ == 0) return;
  // The elements of the lattice's rows; every other site has no cluster.
  for (int i = 1; i <= n_i_; ++i) {
    Member* row = &member_[site_of(i, 1)];
    for (int j = 0; j < n_j_; ++j) row[j].klast = kNone;
  }
  made_ = 0;
  kol_klastSp = 0;
}
