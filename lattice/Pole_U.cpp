#include "lattice/Pole_U.h"

#include <algorithm>
#include <string>

#include "base/Errors.h"
#include "lattice/NeighbourLinks.h"

TPole::TPole(std::uint16_t n_i, std::uint16_t n_j)
    : n_i_(n_i), n_j_(n_j), state_(static_cast<std::size_t>(n_i) * n_j, kNoElement) {
  klastS.Reserve(static_cast<std::size_t>(n_i) * n_j);
  elements_.reserve(static_cast<std::size_t>(n_i) * n_j);
}

void TPole::SetCanvas(Surface* surface, int scale) {
  canvas = surface;
  Scale = scale;
  klastS.SetCanvas(surface, scale);
}

void TPole::Fill(const ByteMatrix& BhM, int kol_hole_side, int h_l) {
  // The hole positions cover kol_hole_side x h_l sites a side, which must lie
  // within the lattice: the site bytes exist only for 1..n_i x 1..n_j.
  if (kol_hole_side * h_l > n_i_ || kol_hole_side * h_l > n_j_)
    throw RangeError(std::to_string(kol_hole_side) + " hole positions of " + std::to_string(h_l) +
                     " sites do not fit a lattice of " + std::to_string(n_i_) + " x " +
                     std::to_string(n_j_) + " sites");
  for (int I = 1; I <= kol_hole_side; ++I) {
    for (int J = 1; J <= kol_hole_side; ++J) {
      if (BhM.at(I, J) != 0) continue;
      for (int i = (I - 1) * h_l + 1; i <= I * h_l; ++i) {
        for (int j = (J - 1) * h_l + 1; j <= J * h_l; ++j) {
          // The storage was reserved for the whole lattice, so element addresses stay put.
          if (elements_.size() == elements_.capacity())
            throw RangeError(
                "The lattice holds elements already; clear it before filling it again");
          elements_.push_back(
              TAdz{static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j), nullptr, {}});
          adz.at(i, j) = &elements_.back();
          state_[site(i, j)] = kPassive;
        }
      }
    }
  }
}

void TPole::LinkNeighbours() {
  for (int i = 1; i <= n_i_; ++i) {
    for (int j = 1; j <= n_j_; ++j) {
      TAdz* a = adz.at(i, j);
      if (a == nullptr) continue;
      if (i < n_i_) Link(a, adz.at(i + 1, j), 1);
      if (i > 1) Link(a, adz.at(i - 1, j), 2);
      if (j > 1) Link(a, adz.at(i, j - 1), 3);
      if (j < n_j_) Link(a, adz.at(i, j + 1), 4);
    }
  }
}

void TPole::Activate(TAdz* e) {
  TKlast* current = klastS.AddKlast(e);
  state_[site(e->i, e->j)] = kActive;
  // The neighbour sites in the directions 1 to 4; a linked neighbour lies
  // inside the lattice, and the site byte tells whether it is active before
  // the element itself is read.
  static constexpr int di[5] = {0, 1, -1, 0, 0};
  static constexpr int dj[5] = {0, 0, 0, -1, 1};
  for (int k = 1; k <= 4; ++k) {
    const TAdz* n = e->nb[k];
    if (n == nullptr || state_[site(e->i + di[k], e->j + dj[k])] != kActive) continue;
    if (n->klast != current) current = klastS.Merge(current, n->klast);
  }
}

void TPole::ClearClusters() {
  for (int i = 1; i <= n_i_; ++i) {
    for (int j = 1; j <= n_j_; ++j) {
      TAdz* a = adz.at(i, j);
      if (a != nullptr && a->klast != nullptr) {
        a->klast = nullptr;
        state_[site(i, j)] = kPassive;
        --kol_act_adz;
      }
    }
  }
  klastS.Clear();
}

void TPole::ClearElements() {
  for (int i = 1; i <= n_i_; ++i)
    for (int j = 1; j <= n_j_; ++j) adz.at(i, j) = nullptr;
  elements_.clear();
  std::fill(state_.begin(), state_.end(), kNoElement);
}
