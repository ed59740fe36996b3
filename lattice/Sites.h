#pragma once
// The numbering of the lattice's sites in the flat arrays of the lattice.
//
// Site (i, j), i and j from 0 to 401, is number i x kSiteStride + j. Rows and
// columns 0 and L + 1 are a border that never holds an element, so that the
// four neighbours of any element are one fixed step away and no step needs a
// test for the lattice's edge. The stride follows the table's fixed capacity of
// 400 x 400 rather than the lattice side, so that turning a number back into
// (i, j) divides by a constant, which costs a multiplication; the arrays over
// the sites end after the border row L + 1.

#include <cstdint>

constexpr int kSiteStride = 402;

constexpr std::uint32_t site_of(int i, int j) {
  return static_cast<std::uint32_t>(i) * kSiteStride + static_cast<std::uint32_t>(j);
}
constexpr int site_i(std::uint32_t s) {
  return static_cast<int>(s / kSiteStride);
}
constexpr int site_j(std::uint32_t s) {
  return static_cast<int>(s % kSiteStride);
}
