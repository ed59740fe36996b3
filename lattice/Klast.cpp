/*
 * Sets up and empties the cluster set, finds clusters in creation order and does the painting
 * variant of a merge's relabelling. Creation order is recovered by scanning made_before_ over the
 * numbers given so far, skipping records whose N_adz is 0.
 */
#include "lattice/Klast.h"

#include <algorithm>
#include <utility>

#include "lattice/KlastColour.h"
#include "lattice/Sites.h"

void T_KlastS::Reserve(int n_i, int n_j, const SiteNumbering& numbering) {
  sites_ = numbering;
  const std::uint32_t sites = numbering.sites();
  // Left unwritten: a record is written when its cluster is made, and an
  // attempt makes at most one cluster an element.
  const std::size_t room = static_cast<std::size_t>(n_i) * static_cast<std::size_t>(n_j);
  klasts_ = std::make_unique_for_overwrite<TKlast[]>(room);
  made_before_ = std::make_unique_for_overwrite<std::uint32_t[]>(room);
  freed_ = std::make_unique_for_overwrite<std::uint32_t[]>(room);
  // Unlike the arrays left unwritten, this one is read at sites never activated, border included,
  // so it must start as kNone.
  klast_.assign(sites, kNone);
  next_ = std::make_unique_for_overwrite<std::uint32_t[]>(sites);
  free_ = numbered_ = made_ = 0;
  kol_klastSp = 0;
}

std::uint32_t T_KlastS::live_after(std::uint32_t k) const {
  // After a cluster with count 4 the search takes the smallest live count from 5 up; 64 bits keep
  // the + 1 from wrapping.
  const std::uint64_t after = k == kNone ? 0 : std::uint64_t{made_before_[k]} + 1;
  std::uint32_t next = kNone;
  for (std::uint32_t n = 0; n < numbered_; ++n)
    if (klasts_[n].N_adz != 0 && made_before_[n] >= after &&
        (next == kNone || made_before_[n] < made_before_[next]))
      next = n;
  return next;
}

T_KlastSp T_KlastS::head() const {
  if (kol_klastSp == 0) return T_KlastSp(this, 0);
  return T_KlastSp(this, live_after(kNone));
}

T_KlastSp T_KlastS::tail() const {
  if (kol_klastSp == 0) return T_KlastSp(this, 0);
  std::uint32_t last = kNone;
  for (std::uint32_t n = 0; n < numbered_; ++n)
    if (klasts_[n].N_adz != 0 && (last == kNone || made_before_[n] > made_before_[last])) last = n;
  return T_KlastSp(this, last);
}

void T_KlastS::SetCanvas(CellPainting* painting) {
  // A painting that paints nothing is dropped here, so Merge takes its plain relabelling loop.
  painting_ = painting != nullptr && painting->paints() ? painting : nullptr;
  if (painting_ != nullptr)
    for (int band = 0; band < 9; ++band) inks_[band] = painting_->ink(kKlastBandColours[band]);
}

void T_KlastS::PaintKlast(std::uint32_t k, CellPainting::Ink ink) {
  const TKlast& c = klasts_[k];
  const bool shown = painting_->shown();
  for (std::uint32_t e = c.head;; e = next_[e]) {
    if (shown) painting_->paint_shown(sites_.i_of(e), sites_.j_of(e), ink);
    painting_->paint_code(e, ink);  // the cells are numbered as the sites
    // Stop at the tail before following next_, which is unwritten for a list's last element.
    if (e == c.tail) break;
  }
  painting_->painted(ink);
}

void T_KlastS::paint_and_relabel(std::uint32_t S, std::uint32_t D) {
  const TKlast& s = klasts_[S];
  const TKlast& d = klasts_[D];
  // Merge adds the sizes only afterwards, hence the sum: 6 + 3 = 9 moves S from band 0 to 1 and
  // repaints it, while 10 + 3 stays in band 1 and paints only D.
  const int band = KlastBand(s.N_adz + d.N_adz);
  const CellPainting::Ink ink = inks_[band];
  if (band != KlastBand(s.N_adz)) PaintKlast(S, ink);
  const bool shown = painting_->shown();
  for (std::uint32_t e = d.head;; e = next_[e]) {
    if (shown) painting_->paint_shown(sites_.i_of(e), sites_.j_of(e), ink);
    painting_->paint_code(e, ink);
    klast_[e] = S;
    if (e == d.tail) break;
  }
  painting_->painted(ink);
}

void T_KlastS::Clear() {
  // With no number given since the last emptying, klast_ is still all kNone.
  if (numbered_ == 0) return;
  std::fill(klast_.begin(), klast_.end(), kNone);
  free_ = numbered_ = made_ = 0;
  kol_klastSp = 0;
}
