#pragma once
// The numbering of the lattice's sites in the flat arrays of the lattice.
//
// Site (i, j) of an n_i x n_j lattice, i from 0 to n_i + 1 and j from 0 to
// n_j + 1, is number i x stride + j with a stride of n_j + 2. Rows and
// columns 0 and n + 1 are a border that never holds an element, so that the
// four neighbours of any element are one fixed step away and no step needs a
// test for the lattice's edge. The stride follows the lattice's own side, so
// the arrays over the sites hold its sites and border and nothing more.
// Turning a number back into (i, j) divides by the stride, which is done as a
// multiplication by its reciprocal, kept with the numbering.

#include <cstdint>
#include <string>

#include "base/Errors.h"

class SiteNumbering {
 public:
  SiteNumbering() : SiteNumbering(0, 0) {}
  SiteNumbering(int n_i, int n_j)
      : stride_(n_j + 2),
        sites_(static_cast<std::uint32_t>(n_i + 2) * static_cast<std::uint32_t>(stride_)),
        reciprocal_(((std::uint64_t{1} << kShift) + static_cast<std::uint64_t>(stride_) - 1) /
                    static_cast<std::uint64_t>(stride_)) {
    // The reciprocal gives the exact quotient of every site number while
    // sites x stride stays below 2^kShift: a side of some 16000 sites.
    if (n_i < 0 || n_j < 0 ||
        static_cast<std::uint64_t>(sites_) * static_cast<std::uint64_t>(stride_) >=
            (std::uint64_t{1} << kShift))
      throw RangeError("A lattice of " + std::to_string(n_i) + " x " + std::to_string(n_j) +
                       " sites cannot be numbered");
  }

  int stride() const { return stride_; }
  // The number of sites, the border rows and columns included.
  std::uint32_t sites() const { return sites_; }

  std::uint32_t of(int i, int j) const {
    return static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(stride_) +
           static_cast<std::uint32_t>(j);
  }
  int i_of(std::uint32_t s) const {
    return static_cast<int>((static_cast<std::uint64_t>(s) * reciprocal_) >> kShift);
  }
  int j_of(std::uint32_t s) const {
    return static_cast<int>(s - static_cast<std::uint32_t>(i_of(s)) *
                                    static_cast<std::uint32_t>(stride_));
  }

 private:
  static constexpr int kShift = 42;
  int stride_;
  std::uint32_t sites_;
  std::uint64_t reciprocal_;
};
