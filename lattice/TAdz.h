#pragma once
// One element of the lattice (TAdz, from адзінка: an element), a site not
// covered by a hole, as a small handle onto the lattice that owns it: the
// lattice keeps every element's state in flat arrays (lattice/Pole_U.h), and a
// TAdz names one of them by its site number. A handle is empty where the site
// holds no element. T_AdzSp (Sp: a node of a list) names one node of a
// cluster's element list the same way.
//
// The operations are defined with the lattice, in lattice/Pole_U.h; include
// that header to use them.

#include <cstdint>

class TPole;
struct TKlast;

class TAdz {
 public:
  TAdz() = default;
  TAdz(const TPole* pole, std::uint32_t site) : pole_(pole), site_(site) {}

  // Whether the handle names an element.
  explicit operator bool() const { return pole_ != nullptr; }

  std::uint16_t i() const;  // first coordinate, 1..L, drawn to the right
  std::uint16_t j() const;  // second coordinate, 1..L, drawn downwards
  // The cluster the element belongs to; none while the element is passive.
  TKlast* klast() const;
  // The neighbour in direction k: nb(1) = (i+1, j), nb(2) = (i-1, j),
  // nb(3) = (i, j-1), nb(4) = (i, j+1); empty outside the lattice or over a
  // hole.
  TAdz nb(int k) const;

  std::uint32_t site() const { return site_; }
  friend bool operator==(TAdz, TAdz) = default;

 private:
  const TPole* pole_ = nullptr;
  std::uint32_t site_ = 0;
};

// One node of a cluster's element list: the element it holds and the node
// after it, which is empty after the last one.
class T_AdzSp {
 public:
  T_AdzSp() = default;
  T_AdzSp(const TPole* pole, std::uint32_t site) : pole_(pole), site_(site) {}

  explicit operator bool() const { return pole_ != nullptr; }
  TAdz adz() const { return TAdz(pole_, site_); }
  T_AdzSp next() const;

  friend bool operator==(T_AdzSp, T_AdzSp) = default;

 private:
  const TPole* pole_ = nullptr;
  std::uint32_t site_ = 0;
};
