#include "lattice/Pole_U.h"

#include <algorithm>
#include <string>

#include "base/Errors.h"

TPole::TPole(std::uint16_t n_i, std::uint16_t n_j)
    : n_i_(n_i), n_j_(n_j), sites_(n_i, n_j), steps_(sites_.stride()) {
  // The lattice's sites and its border: every neighbour of an element has a
  // number below sites().
  state_.assign(sites_.sites(), kNoElement);
  klastS.Reserve(n_i, n_j, sites_);
}

void TPole::out_of_table(int i, int j) const {
  throw RangeError("Position (" + std::to_string(i) + ", " + std::to_string(j) +
                   ") is outside the lattice of " + std::to_string(n_i_) + " x " +
                   std::to_string(n_j_) + " sites");
}

void TPole::Fill(const ByteMatrix& BhM, int kol_hole_side, int h_l) {
  // The hole positions cover kol_hole_side x h_l sites a side, which must lie
  // within the lattice: only its sites can hold elements.
  if (kol_hole_side * h_l > n_i_ || kol_hole_side * h_l > n_j_)
    throw RangeError(std::to_string(kol_hole_side) + " hole positions of " + std::to_string(h_l) +
                     " sites do not fit a lattice of " + std::to_string(n_i_) + " x " +
                     std::to_string(n_j_) + " sites");
  if (elements_ != 0)
    throw RangeError("The lattice holds elements already; clear it before filling it again");
  for (int I = 1; I <= kol_hole_side; ++I) {
    for (int J = 1; J <= kol_hole_side; ++J) {
      if (BhM.at(I, J) != 0) continue;
      for (int i = (I - 1) * h_l + 1; i <= I * h_l; ++i) {
        for (int j = (J - 1) * h_l + 1; j <= J * h_l; ++j) {
          state_[sites_.of(i, j)] = kPassive;
          element_sites_.push_back(sites_.of(i, j));
          ++elements_;
        }
      }
    }
  }
}

void TPole::ClearClusters() {
  // One pass over the state bytes of the lattice's rows.
  std::int32_t active = 0;
  for (int i = 1; i <= n_i_; ++i) {
    std::uint8_t* row = &state_[sites_.of(i, 1)];
    for (int j = 0; j < n_j_; ++j) {
      const bool a = row[j] == kActive;
      active += a;
      row[j] = a ? std::uint8_t{kPassive} : row[j];
    }
  }
  kol_act_adz -= active;
  klastS.Clear();
}

void TPole::ClearElements() {
  std::fill(state_.begin(), state_.end(), std::uint8_t{kNoElement});
  element_sites_.clear();
  elements_ = 0;
}
