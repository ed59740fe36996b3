#pragma once
// The cluster the walks of one accepted cluster run on, as a copy of its own:
// the walks read it in place of the lattice, so that the lattice can go on to
// the next attempt while they run, on another thread.
//
// One byte a site of the lattice, numbered as the lattice numbers its sites
// (lattice/Sites.h, border included): for a site of the cluster, the member
// bit and the directions in which it has a neighbour in the cluster (bit d - 1
// for direction d); 0 for every other site. A walk step reads one byte where
// the lattice would be asked four times.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lattice/Pole_U.h"

class WalkCluster {
 public:
  static constexpr std::uint8_t kDirections = 0x0F;
  static constexpr std::uint8_t kMember = 0x10;

  // The cluster pKlast of `pole` as it stands; pKlast must not be null.
  WalkCluster(const TPole& pole, const TKlast* pKlast);

  int side_i() const { return n_i_; }
  int side_j() const { return n_j_; }
  int stride() const { return stride_; }

  std::uint32_t site(int i, int j) const {
    return static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(stride_) +
           static_cast<std::uint32_t>(j);
  }
  // Whether (i, j), within 1..side_i x 1..side_j, holds an element of the cluster.
  bool member(int i, int j) const { return (bytes_[site(i, j)] & kMember) != 0; }
  // Row i, within 1..side_i, from column 1: side_j bytes, kMember set on
  // the cluster's sites.
  const std::uint8_t* row(int i) const { return &bytes_[site(i, 1)]; }
  // The directions in which the element on site s has a neighbour in the
  // cluster; 0 off the cluster.
  std::uint32_t directions(std::uint32_t s) const { return bytes_[s] & kDirections; }

  // The bytes a copy of a cluster on an L x L lattice takes.
  static double bytes_for(int L) {
    return (static_cast<double>(L) + 2) * (static_cast<double>(L) + 2);
  }

 private:
  int n_i_;
  int n_j_;
  int stride_;
  std::vector<std::uint8_t> bytes_;
};
